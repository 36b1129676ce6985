#pragma once

// Sets standard output up for a long run; call it before anything is
// printed.
// - SIGPIPE is ignored: when the reader of the output goes away (a run piped
//   into `head`), the writes fail quietly and the run still finishes and
//   writes its result files, instead of being ended by the signal.
// - The output is line buffered also when it goes to a file or a pipe, so a
//   run that is killed leaves its log up to its last whole line (whole
//   lines, not a flush per character).
void PrepareStandardOutput();

// True, after a line on standard error, when a write to standard output
// failed (a full disk or device, `> /dev/full`): the transcript is
// incomplete. Call it once the run has printed everything. A pipe whose
// reader has gone counts as read (see above).
bool StandardOutputLost();
