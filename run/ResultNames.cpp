#include "run/ResultNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "nexus/ResultRequests.h"
#include "output/SafeFile.h"
#include "output/WriteNexus.h"
#include "run/CommandLine.h"
#include "run/RunRecord.h"

namespace {

const char kProgramMark[] = "_MorvaKine";
const char kPictureStart[] = "_tree";
const char* const kPictureEnds[] = {"_MorvaKine.svg", "_MorvaKine.pdf", "_MorvaKine.png"};

// Whether path ends in .EXT.
bool EndsWithExtension(const std::string& path, const char* ext) {
  const std::string end = std::string(".") + ext;
  return path.size() > end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

}  // namespace

std::string ResultFileName(const std::string& stem, const std::string& what,
                           const std::string& ext) {
  return stem + "_" + what + kProgramMark + "." + ext;
}

long TreePictureNumber(const std::string& stem_name, const std::string& name) {
  const std::string start = stem_name + kPictureStart;
  if (name.size() <= start.size() || !StartsWith(name, start)) return 0;
  // The SVG, or the PDF or PNG drawn from it.
  size_t end_len = 0;
  for (const char* end : kPictureEnds) {
    const size_t len = std::strlen(end);
    if (name.size() > start.size() + len && name.compare(name.size() - len, len, end) == 0)
      end_len = len;
  }
  if (end_len == 0) return 0;
  const size_t digits = name.size() - end_len - start.size();
  // A tree number is an int: at most ten digits, the first not 0.
  if (digits > 10 || name[start.size()] == '0') return 0;
  long k = 0;
  for (size_t i = start.size(); i < start.size() + digits; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    k = k * 10 + (name[i] - '0');
  }
  return k;
}

void ForEachTreePicture(const std::string& stem,
                        const std::function<void(const std::string& path, long k)>& found) {
  const std::string folder = FolderOf(stem);
  const std::string stem_name = FileNameOf(stem);
  for (const std::string& name : FolderEntries(folder)) {
    const long k = TreePictureNumber(stem_name, name);
    if (k > 0) found(PathInFolder(folder, name), k);
  }
}

std::vector<std::string> RequestedFileNames(const std::string& stem, const ResultRequests& want) {
  std::vector<std::string> names;
  if (want.table) names.push_back(ResultFileName(stem, "results", "tsv"));
  if (want.consensus) names.push_back(ResultFileName(stem, "consensus", "nex"));
  std::vector<const char*> exts = {"svg"};
  if (want.figure_pdf) exts.push_back("pdf");
  if (want.figure_png) exts.push_back("png");
  for (const char* ext : exts) {
    if (want.svg_consensus) names.push_back(ResultFileName(stem, "consensus", ext));
    if (want.FirstPicture() || want.svg_all) names.push_back(ResultFileName(stem, "tree1", ext));
  }
  if (want.changes_first || want.changes_all)
    names.push_back(ResultFileName(stem, "changes", "tsv"));
  // The record of the run that goes with the tables.
  if (want.table || want.changes_first || want.changes_all)
    names.push_back(ResultFileName(stem, "run", "txt"));
  if (want.dated) names.push_back(ResultFileName(stem, "dated", "nex"));
  if (want.pseudo_replicates > 0) names.push_back(ResultFileName(stem, "support", "nex"));
  return names;
}

ResultRequests RunRequests(const RunRecord& run) {
  ResultRequests want = run.requests;
  if (run.options != nullptr) want.Add(run.options->results);
  return want;
}

void RemoveStaleRunTemporaries(const RunRecord& run) {
  const std::string stem = run.stem;
  const std::string stem_name = FileNameOf(stem);
  std::vector<std::string> names = {FileNameOf(run.tree_file), FileNameOf(run.summary_file)};
  for (const std::string& path : RequestedFileNames(stem, RunRequests(run)))
    names.push_back(FileNameOf(path));
  // Every result name of a stem starts with STEM_, and a temporary's name is
  // cut only when it is long, so a cut one still holds that start (one of
  // another stem that starts so is a dead process's temporary all the same).
  const std::string common = stem_name + "_";
  RemoveStaleTemporaries(FolderOf(stem), [&](const std::string& name, bool cut) {
    if (cut) return StartsWith(name, common) || StartsWith(common, name);
    return std::find(names.begin(), names.end(), name) != names.end() ||
           TreePictureNumber(stem_name, name) > 0;
  });
  // The intermediate tree file of an interactive run is in the working
  // folder, whatever the stem's.
  const std::string temp = run.temp_file.empty() ? kTempTreeFile : run.temp_file;
  const std::string temp_name = FileNameOf(temp);
  RemoveStaleTemporaries(FolderOf(temp), [&](const std::string& name, bool cut) {
    return cut ? StartsWith(temp_name, name) : name == temp_name;
  });
  // So is a checkpoint (--checkpoint, --resume), which may be anywhere.
  if (run.options == nullptr) return;
  for (const std::string* path : {&run.options->checkpoint_file, &run.options->resume_file}) {
    if (path->empty()) continue;
    const std::string name = FileNameOf(*path);
    RemoveStaleTemporaries(FolderOf(*path), [&](const std::string& temp, bool cut) {
      return cut ? StartsWith(name, temp) : temp == name;
    });
  }
}

void RemoveEarlierTreePictures(const std::string& stem, long last, const ResultRequests& want) {
  ForEachTreePicture(stem, [last, &want](const std::string& path, long k) {
    const bool unwritten = (EndsWithExtension(path, "pdf") && !want.figure_pdf) ||
                           (EndsWithExtension(path, "png") && !want.figure_png);
    if (k > last || unwritten) std::remove(path.c_str());
  });
}
