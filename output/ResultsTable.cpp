/*
 * Builds the results table in memory as tab-separated text, then hands it to WriteTextFile in one
 * piece. WriteResultsTable joins the parts of each row: numbers go through TableNumber, which
 * leaves undefined values empty, and free text goes through CleanField, so that a tab or line end
 * in a label cannot shift the columns. The tree helpers produce the description and ancestor
 * labels that a row can hold.
 */
#include "output/ResultsTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "output/WriteNexus.h"
#include "output/WriteTextFile.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// The names must stay in the order in which WriteResultsTable streams the fields: 11 up to
// Colless, then the 10 of FitFields. With kHeaderEnd a line has 24 fields, or 28 with the fit
// test.
const char kHeader[] =
    "tree\tisland\ttotal_debt\tmorph_debt\tstrat_debt\tmorph_debt_"
    "noanc\tCI\tRI\tRCI\tStratRI\tColless\t"
    "SCI\tRelCompleteness\tGER\tMSMstar\tMIG\t"
    "SCI_noanc\tRelCompleteness_noanc\tGER_noanc\tMSMstar_noanc\tMIG_noanc";
const char kFitTestHeader[] = "\tp_SCI\tp_MIG\tp_SCI_noanc\tp_MIG_noanc";
const char kHeaderEnd[] = "\tn_ancestors\tancestors\tdescription";

}  // namespace

std::string CleanField(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    if (c == '"') c = '\'';
  }
  return out;
}

std::string FitFields(const TreeStratFit& fit) {
  std::string out;
  for (const StratFit* f : {&fit.ancestors, &fit.plain})
    for (float v : {f->sci, f->completeness, f->ger, f->msm, f->mig}) out += "\t" + TableNumber(v);
  return out;
}

std::string TreeDescription(NODE* tree, int* ntaxa) {
  char* buffer = nullptr;
  std::size_t size = 0;
  FILE* memory = open_memstream(&buffer, &size);
  if (memory == nullptr) return std::string();
  NODE* root = GetRoot(tree, ntaxa);
  if (root != nullptr) WriteNexus().WriteNexusTree(memory, root);
  // Closing the memory stream brings buffer and size up to date, so the text is copied only
  // afterwards; the buffer is then the caller's to free.
  std::fclose(memory);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

std::vector<std::string> AncestorLabels(NODE* tree, int ntaxa, char** labels) {
  std::vector<std::string> names;
  for (int t = 1; t <= ntaxa; ++t)
    if (tree[t].fixed) names.emplace_back(labels[t] != nullptr ? labels[t] : "");
  return names;
}

std::string JoinLabels(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& a : names) joined += (joined.empty() ? "" : "; ") + a;
  return joined;
}

std::string PValueFields(const FitPValues& p) {
  std::string out;
  for (float v : {p.sci, p.mig, p.sci_plain, p.mig_plain}) out += "\t" + TableNumber(v);
  return out;
}

std::string TableNumber(float value) {
  if (!std::isfinite(value)) return std::string();
  std::ostringstream out;
  out << value;
  return out.str();
}

bool WriteResultsTable(const std::vector<ResultRow>& rows, const char* path) {
  std::ostringstream out;
  {
    // The first row decides for the whole table, since there is only one header line; has_fit_test
    // of later rows is not consulted, so all rows must agree.
    const bool fit_test = !rows.empty() && rows[0].has_fit_test;
    out << kHeader << (fit_test ? kFitTestHeader : "") << kHeaderEnd << "\n";
    for (const ResultRow& r : rows) {
      const std::string names = JoinLabels(r.ancestors);
      // An undefined value still gets its tab and stays an empty field, so the columns after it
      // keep their place.
      out << r.tree << "\t" << (r.island > 0 ? std::to_string(r.island) : "") << "\t"
          << TableNumber(r.total) << "\t" << TableNumber(r.morph) << "\t"
          << (r.has_strat ? TableNumber(r.strat) : "") << "\t" << TableNumber(r.morph_noanc) << "\t"
          << TableNumber(r.ci) << "\t" << TableNumber(r.ri) << "\t" << TableNumber(r.rci) << "\t"
          << (r.has_strat ? TableNumber(r.strat_ri) : "") << "\t" << TableNumber(r.colless)
          << FitFields(r.fit) << (fit_test ? PValueFields(r.p) : std::string()) << "\t"
          << r.ancestors.size() << "\t" << CleanField(names) << "\t" << CleanField(r.description)
          << "\n";
    }
  }
  return WriteTextFile(path, out.str(), "the results table", "the table was not written");
}
