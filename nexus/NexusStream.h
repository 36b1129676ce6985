#pragma once

#include <functional>
#include <initializer_list>
#include <istream>

// Reading steps shared by the block readers. Every step stops at the end of
// the file (and on any other read error) and says so through its result, so
// a reader loop built on them always terminates.
//
// A keyword window is a char array of width+1 bytes holding the last
// `width` characters read and a terminator; readers find their keywords by
// sliding it over the text and comparing it whole.

// Most characters a skip to a delimiter passes over before it gives up.
const int kSkipLimit = 1000;

// Reads the next character that is not white space (blank, tab, line end)
// into c. False at the end of the file or on a read error (c is unchanged).
bool ReadNonWhite(std::istream& in, char& c);

// Passes over white space (blanks, tabs, line ends) without reading the
// character after it.
void SkipWhiteSpace(std::istream& in);

// Reads the very next character, white space included. False at the end of
// the file or on a read error.
bool ReadNext(std::istream& in, char& c);

// Reads the next character, passing over blanks and tabs only (a line end is
// returned like any other character). False at the end of the file.
bool ReadSkippingBlanks(std::istream& in, char& c);

// Fills the window with `width` characters read by ReadNonWhite and
// terminates it. False when the file ended first.
bool FillWindow(std::istream& in, char* window, int width);

// Drops the window's first character and appends the next character read by
// ReadNonWhite. False (window unchanged) when the file has ended.
bool SlideWindow(std::istream& in, char* window, int width);

// Appends c to the window after dropping its first character.
void PushWindow(char* window, int width, char c);

// True when the window equals one of the forms exactly (case counts).
bool WindowIs(const char* window, std::initializer_list<const char*> forms);

// Passes over characters up to and including the next `target`, at most
// `limit` characters (the target included). True when the target was
// consumed; false when the limit or the end of the file came first.
bool SkipPast(std::istream& in, char target, int limit = kSkipLimit);

// Width of the command window: the commands of the blocks read to their
// END; are known by their first four letters (MAXTREES and MAXT are one).
const int kCommandWidth = 4;

// How the command loop of a block ended.
enum class BlockClose { kEnd, kFileEnd };

// The command loop of a block read to its END;. Fills a window of
// kCommandWidth characters (white space left out) and slides it one
// character at a time, handing every position to on_window, until the
// window equals one of end_forms, or ENDBLOCK; (any case) has passed
// through it. on_window may read on from the stream (a
// command's value, a whole table); it returns false when the file ended in
// what it read, which ends the loop as the end of the file does.
BlockClose ReadBlockCommands(std::istream& in, std::initializer_list<const char*> end_forms,
                             const std::function<bool(const char*)>& on_window);
