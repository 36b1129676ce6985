#include <cctype>
#include <iostream>
#include <string>

#include "nexus/NexusStream.h"
#include "nexus/NexusTokens.h"
#include "nexus/ResultRequests.h"
#include "nexus/UserTrees.h"
#include "output/FigureExport.h"
#include "tree/TreeStore.h"

namespace {

const int kEof = std::char_traits<char>::eof();
// More pseudo-replicates than anyone waits for; a larger count is a typing
// error.
const long kMostPseudoReplicates = 1000000;

// True when value is a non-empty beginning of word, case ignored:
// "a", "Anc" and "ANCESTORS" all name ANCESTORS.
bool Abbreviates(const char* value, const char* word) {
  if (value == nullptr || value[0] == '\0') return false;
  for (std::size_t i = 0; value[i] != '\0'; ++i) {
    if (word[i] == '\0') return false;
    if (std::tolower(static_cast<unsigned char>(value[i])) !=
        std::tolower(static_cast<unsigned char>(word[i]))) {
      return false;
    }
  }
  return true;
}

// The trees of the TREES block read so far, copied for SCORE.
void CopyTreesBefore(ResultRequests& requests) {
  requests.score_trees_copied = true;
  requests.score_trees.reset();
  requests.score_tree_count = 0;
  if (usertrees == nullptr || n_starttrees < 1) return;
  int ntaxa = UserTreeTaxa(usertrees[1]);
  auto copy = std::make_shared<OwnedTreeList>(n_starttrees, ntaxa);
  for (int i = 1; i <= n_starttrees; ++i) CopyTree(usertrees[i], (*copy)[i], &ntaxa);
  requests.score_trees = copy;
  requests.score_tree_count = n_starttrees;
}

void ReportUnknownValue(const char* command, const std::string& value, const char* forms) {
  std::cout << "\t\t***\t" << command << "=" << value << " is not known (" << forms
            << "); the command is ignored" << std::endl;
}

// What follows the echo of a CHANGES command that resolves the ambiguous
// changes; nothing for the unambiguous ones.
const char* ResolutionEcho(ChangeResolution resolution) {
  switch (resolution) {
    case ChangeResolution::kAcctran:
      return "; ambiguous ones resolved by ACCTRAN";
    case ChangeResolution::kDeltran:
      return "; ambiguous ones resolved by DELTRAN";
    default:
      return "";
  }
}

void EchoScore(const ResultRequests& requests) {
  if (requests.score == ResultRequests::Score::kWithAncestors) {
    std::cout << "\t\tTrees of the TREES block will be scored as given and with the "
                 "ancestors the ancestor search finds on them (no search)"
              << std::endl;
  } else {
    std::cout << "\t\tTrees of the TREES block will be scored as given (no search)" << std::endl;
  }
}

void EchoSvg(const char* value) {
  if (value[0] == '\0') {
    std::cout << "\t\tPicture of the first tree requested" << std::endl;
  } else if (Abbreviates(value, "ALL")) {
    std::cout << "\t\tPictures of every tree requested" << std::endl;
  } else {
    std::cout << "\t\tPicture of the strict consensus requested" << std::endl;
  }
}

// Whether the next characters are word (in any case): they are read when
// they are, and the stream is put back where it was when not.
bool FollowedBy(std::istream& in, const char* word) {
  const std::streampos start = in.tellg();
  if (start == std::streampos(-1)) return false;
  for (const char* w = word; *w != '\0'; ++w) {
    const int c = in.get();
    if (c == kEof || std::toupper(c) != *w) {
      in.clear();
      in.seekg(start);
      return false;
    }
  }
  return true;
}

// Whether the next characters are word (in any case) and then, after
// blanks, the ';' that ends the command: all of it is read when they are,
// and the stream is put back where it was when not.
bool FollowedByCommandEnd(std::istream& in, const char* word) {
  const std::streampos start = in.tellg();
  if (start == std::streampos(-1)) return false;
  if (FollowedBy(in, word)) {
    int c = in.get();
    while (c != kEof && std::isspace(c)) c = in.get();
    if (c == ';') return true;
  }
  in.clear();
  in.seekg(start);
  return false;
}

// The file name after the '=' of a command, up to its ';' (consumed):
// blanks around it dropped, the quotes around a name with blanks too.
std::string ReadFileNameValue(std::istream& in) {
  const std::size_t kLongestName = 4096;
  bool has_value = false;
  std::string value = ReadCommandValue(in, has_value, false, true, kLongestName);
  if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// TREEFILE=FILE: the trees of that file, read when the run starts (see
// ResultRequests::tree_file).
void ReadTreeFileCommand(std::istream& in, ResultRequests& requests) {
  const std::string value = ReadFileNameValue(in);
  if (value.empty()) {
    std::cout << "\t\t***\tTREEFILE needs a file name (TREEFILE=FILE;); the command is ignored"
              << std::endl;
    return;
  }
  requests.tree_file = value;
  std::cout << "\t\tTrees to be read from the tree file '" << value << "'" << std::endl;
}

// TIMESCALE=FILE: the file is read at once, so that a fault in it shows in
// the echo of the block, before the search; the run goes on without it.
void ReadTimeScaleCommand(std::istream& in, ResultRequests& requests) {
  const std::string value = ReadFileNameValue(in);
  if (value.empty()) {
    std::cout << "\t\t***\tTIMESCALE needs a file name (TIMESCALE=FILE;); the command is ignored"
              << std::endl;
    return;
  }
  auto scale = std::make_shared<TimeScale>();
  std::string reason;
  if (!ReadTimeScale(value, *scale, reason)) {
    std::cout << "\t\t***\tThe time scale file '" << value << "' was not read (" << reason
              << "): the pictures show interval numbers only" << std::endl;
    return;
  }
  requests.timescale = scale;
  std::cout << "\t\tTime scale of " << scale->units.size() << " intervals read from '" << value
            << "' for the pictures" << std::endl;
}

}  // namespace

bool SetScoreRequest(const char* value, ResultRequests& requests) {
  if (value == nullptr || value[0] == '\0') {
    if (requests.score == ResultRequests::Score::kOff)
      requests.score = ResultRequests::Score::kAsGiven;
    return true;
  }
  if (!Abbreviates(value, "ANCESTORS")) return false;
  requests.score = ResultRequests::Score::kWithAncestors;
  return true;
}

bool SetSvgRequest(const char* value, ResultRequests& requests) {
  if (value == nullptr || value[0] == '\0') {
    requests.svg_first = true;
  } else if (Abbreviates(value, "ALL")) {
    requests.svg_all = true;
  } else if (Abbreviates(value, "CONSENSUS")) {
    requests.svg_consensus = true;
  } else {
    return false;
  }
  return true;
}

bool SetChangesRequest(const char* value, ResultRequests& requests) {
  if (value == nullptr || value[0] == '\0') {
    requests.changes_first = true;
    return true;
  }
  bool all = false;
  ChangeResolution resolution = ChangeResolution::kUnambiguous;
  const std::string list = value;
  std::size_t start = 0;
  do {
    const std::size_t comma = list.find(',', start);
    const std::string word = list.substr(start, comma == std::string::npos ? comma : comma - start);
    const ChangeResolution was = resolution;
    if (Abbreviates(word.c_str(), "ALL")) {
      all = true;
    } else if (word.size() >= 2 && Abbreviates(word.c_str(), "ACCTRAN")) {
      resolution = ChangeResolution::kAcctran;
    } else if (Abbreviates(word.c_str(), "DELTRAN")) {
      resolution = ChangeResolution::kDeltran;
    } else {
      return false;
    }
    // One resolution at a time: the table lists one reconstruction.
    if (was != ChangeResolution::kUnambiguous && was != resolution) return false;
    start = comma == std::string::npos ? comma : comma + 1;
  } while (start != std::string::npos);
  (all ? requests.changes_all : requests.changes_first) = true;
  if (resolution != ChangeResolution::kUnambiguous) requests.changes_resolution = resolution;
  return true;
}

bool SetSupportRequest(Resampling kind, const char* value, ResultRequests& requests) {
  if (value == nullptr || *value < '0' || *value > '9') return false;
  long n = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    n = n * 10 + (*c - '0');
    if (n > kMostPseudoReplicates) return false;
  }
  if (n < 1) return false;
  requests.resampling = kind;
  requests.pseudo_replicates = static_cast<int>(n);
  return true;
}

bool SetFigureRequest(const char* value, ResultRequests& requests) {
  if (value == nullptr) return false;
  bool pdf = false, png = false;
  const std::string list = value;
  std::size_t start = 0;
  do {
    const std::size_t comma = list.find(',', start);
    std::string format = list.substr(start, comma == std::string::npos ? comma : comma - start);
    for (char& c : format) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (format == "pdf") {
      pdf = true;
    } else if (format == "png") {
      png = true;
    } else {
      return false;
    }
    start = comma == std::string::npos ? comma : comma + 1;
  } while (start != std::string::npos);
  requests.figure_pdf = requests.figure_pdf || pdf;
  requests.figure_png = requests.figure_png || png;
  return true;
}

bool ReadResultCommand(const char* window, std::istream& in, ResultRequests& requests) {
  bool has_value = false;
  if (WindowIs(window, {"SCOR", "scor", "Scor"})) {
    const std::string value = ReadCommandValue(in, has_value);
    if (SetScoreRequest(value.c_str(), requests)) {
      CopyTreesBefore(requests);
      EchoScore(requests);
    } else {
      ReportUnknownValue("SCORE", value, "SCORE; or SCORE=ANCESTORS;");
    }
  } else if (WindowIs(window, {"CHAN", "chan", "Chan"}) && (in.peek() == 'G' || in.peek() == 'g')) {
    // CHANGES; the window is shared with CHANNEL, told apart by the letter
    // after it (left unread for CHANNEL).
    const std::string value = ReadCommandValue(in, has_value);
    ResultRequests asked;
    if (SetChangesRequest(value.c_str(), asked)) {
      requests.Add(asked);
      std::cout << "\t\tCharacter changes on "
                << (asked.changes_all ? "every tree" : "the first tree") << " requested"
                << ResolutionEcho(asked.changes_resolution) << std::endl;
    } else {
      ReportUnknownValue("CHANGES", value,
                         "CHANGES; or CHANGES=ALL; and ACCTRAN or DELTRAN, alone or after a comma");
    }
  } else if (WindowIs(window, {"TABL", "tabl", "Tabl"})) {
    ReadCommandValue(in, has_value);
    requests.table = true;
    std::cout << "\t\tResults table requested" << std::endl;
  } else if (WindowIs(window, {"CONS", "cons", "Cons"}) && in.peek() != 'T' && in.peek() != 't') {
    // CONSENSUS; CONSTRAINT, told apart by the letter after the window (left
    // unread), is a search setting.
    ReadCommandValue(in, has_value);
    requests.consensus = true;
    std::cout << "\t\tStrict and majority-rule consensus requested" << std::endl;
  } else if (WindowIs(window, {"DATE", "date", "Date"})) {
    // "date" and "dated" are common words too (in a comment, say): only
    // DATED followed by its ';' is the command.
    if (!FollowedByCommandEnd(in, "D")) return false;
    requests.dated = true;
    std::cout << "\t\tDated trees requested" << std::endl;
  } else if (WindowIs(window, {"BOOT", "boot", "Boot"}) ||
             WindowIs(window, {"JACK", "jack", "Jack"})) {
    // Known by the rest of the name: "boot" may stand in a comment.
    const bool boot = window[0] == 'B' || window[0] == 'b';
    if (!FollowedBy(in, boot ? "STRAP" : "KNIFE")) return false;
    const Resampling kind = boot ? Resampling::kBootstrap : Resampling::kJackknife;
    const char* name = boot ? "BOOTSTRAP" : "JACKKNIFE";
    const std::string value = ReadCommandValue(in, has_value);
    if (SetSupportRequest(kind, value.c_str(), requests)) {
      std::cout << "\t\t" << (boot ? "Bootstrap" : "Jackknife") << " support from "
                << requests.pseudo_replicates << " pseudo-replicates requested" << std::endl;
    } else {
      std::cout << "\t\t***\t" << name << "=" << value << " is not a number of pseudo-replicates ("
                << name << "=N; with N from 1 to 1000000); the command is ignored" << std::endl;
    }
  } else if (WindowIs(window, {"TIME", "time", "Time"})) {
    // "time" is a common word (in a comment, say): only TIMESCALE is the
    // command, and the stream goes back to where it was otherwise.
    if (!FollowedBy(in, "SCALE")) return false;
    ReadTimeScaleCommand(in, requests);
  } else if (WindowIs(window, {"TREE", "tree", "Tree"})) {
    // Only TREEFILE is the command ("tree" is a common word).
    if (!FollowedBy(in, "FILE")) return false;
    ReadTreeFileCommand(in, requests);
  } else if (WindowIs(window, {"FIGU", "figu", "Figu"})) {
    if (!FollowedBy(in, "RE")) return false;
    const std::string value = ReadCommandValue(in, has_value);
    if (!FigureExportAvailable()) {
      std::cout << "\t\t***\tFIGURE is not available: " << kNoFigureExport
                << "; the command is ignored" << std::endl;
    } else if (SetFigureRequest(value.c_str(), requests)) {
      std::cout << "\t\t"
                << (requests.figure_pdf && requests.figure_png ? "PDF and PNG"
                    : requests.figure_pdf                      ? "PDF"
                                                               : "PNG")
                << " beside every picture requested" << std::endl;
    } else {
      ReportUnknownValue("FIGURE", value, "FIGURE=PDF; FIGURE=PNG; or FIGURE=PDF,PNG;");
    }
  } else if (WindowIs(window, {"SVG;", "svg;", "Svg;"})) {
    SetSvgRequest("", requests);
    EchoSvg("");
  } else if (WindowIs(window, {"SVG=", "svg=", "Svg="})) {
    // The '=' is in the window already: what follows up to ';' is the value.
    bool has_value = true;
    const std::string value = ReadCommandValue(in, has_value, true);
    if (!value.empty() && SetSvgRequest(value.c_str(), requests)) {
      EchoSvg(value.c_str());
    } else {
      ReportUnknownValue("SVG", value, "SVG; SVG=ALL; or SVG=CONSENSUS;");
    }
  } else {
    return false;
  }
  return true;
}
