#include "output/WriteNexus.h"

#include <iostream>

#include "output/NexusLabel.h"
#include "output/SafeFile.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// Puts a written tree file in place; on failure says which file could not
// be written and why, so the user knows where the trees did not go.
bool CommitTreeFile(SafeFile& file) {
  if (file.Commit()) return true;
  ReportWriteFailure("the tree file", file, "the trees were not written");
  return false;
}

// The TRANSLATE table: one line per taxon, the last one closing the table.
// Without labels the taxa are called Taxon1, Taxon2 and so on.
void WriteTranslate(FILE* out, int ntaxa, char** labels) {
  std::fputs("\tTRANSLATE\n", out);
  for (int i = 1; i <= ntaxa; ++i) {
    const char* end = (i < ntaxa) ? ",\n" : "\n;\n\n";
    if (labels != nullptr) {
      std::fprintf(out, "\t\t%d\t%s%s", i, NexusLabel(labels[i]).c_str(), end);
    } else {
      std::fprintf(out, "\t\t%d\tTaxon%d%s", i, i, end);
    }
  }
}

// TREE commands for trees 1..ntrees of the list, numbered by slot.
void WriteTreeCommands(WriteNexus& writer, FILE* out, NODE** trees, int ntrees, int* ntaxa) {
  const std::vector<std::string>* comments = writer.tree_comments;
  for (int i = 1; i <= ntrees; ++i) {
    std::fprintf(out, "\tTREE\tTree_%d = \t[&R]\t", i);
    if (comments != nullptr && static_cast<std::size_t>(i) < comments->size() &&
        !(*comments)[static_cast<std::size_t>(i)].empty()) {
      std::fprintf(out, "%s\t", (*comments)[static_cast<std::size_t>(i)].c_str());
    }
    NODE* root = GetRoot(trees[i], ntaxa);
    if (root != nullptr) writer.WriteNexusTree(out, root);
    std::fputs(";\n", out);
  }
}

// A whole tree file: header, TREES block with its table and trees, END.
bool WriteWholeFile(WriteNexus& writer, NODE** trees, int* ntrees, int* ntaxa, char** labels,
                    const char* path) {
  SafeFile file(path);
  FILE* out = file.stream();
  if (out != nullptr) {
    std::fputs("#NEXUS\n", out);
    std::fputs(writer.header.c_str(), out);
    std::fputs("\n", out);
    std::fputs("BEGIN TREES;\n\n", out);
    WriteTranslate(out, *ntaxa, labels);
    WriteTreeCommands(writer, out, trees, *ntrees, ntaxa);
    std::fputs(";\n\nEND;\n\n", out);
  }
  return CommitTreeFile(file);
}

// One item of a clade: a tip by its number, a clade by its description.
void WriteItem(WriteNexus& writer, FILE* out, NODE* node) {
  if (node->tip) {
    std::fprintf(out, "%d", node->index);
  } else {
    writer.WriteNexusTree(out, node);
  }
}

}  // namespace

WriteNexus::WriteNexus() : file(nullptr) {}

bool WriteNexus::WriteNexusTreeFile(NODE** trees, int* ntrees, int* ntaxa, char** labels,
                                    const char* path) {
  return WriteWholeFile(*this, trees, ntrees, ntaxa, labels, path);
}

bool WriteNexus::WriteNexusTreeFile(NODE** trees, int* ntrees, int* ntaxa) {
  return WriteWholeFile(*this, trees, ntrees, ntaxa, nullptr, "treefile.nex");
}

bool WriteNexus::WriteNexusTreeFile(NODE* tree, int* ntaxa) {
  SafeFile safe("treefile.nex");
  file = safe.stream();
  if (file != nullptr) {
    std::fputs("#NEXUS\n\n", file);
    WriteTreeBlock(tree, ntaxa);
  }
  file = nullptr;
  return CommitTreeFile(safe);
}

void WriteNexus::WriteTreeBlock(NODE* tree, int* ntaxa) {
  if (file == nullptr) return;
  std::fputs("BEGIN TREES;\n\n", file);
  WriteTranslate(file, *ntaxa, nullptr);
  NODE* list[2] = {nullptr, tree};
  WriteTreeCommands(*this, file, list, 1, ntaxa);
  std::fputs(";\n\nEND;\n\n", file);
}

void WriteNexus::WriteNexusTree(FILE* out, NODE* node) {
  if (node->tip) {
    std::fprintf(out, "%d", node->index);
    return;
  }
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  std::fputc('(', out);
  if (!l->fixed && !r->fixed) {
    WriteItem(*this, out, l);
    std::fputc(',', out);
    WriteItem(*this, out, r);
    std::fputc(')', out);
  } else if (l->fixed) {
    WriteItem(*this, out, r);
    std::fprintf(out, ")%d", l->index);
  } else {
    WriteItem(*this, out, l);
    std::fprintf(out, ")%d", r->index);
  }
}

void WriteNexus::WriteNexusTreeWithBL(FILE* out, NODE* node) {
  if (node->tip) {
    std::fprintf(out, "%d%s:%f", node->index, mark_ancestors && node->fixed ? "[&ancestor=1]" : "",
                 node->bl.value_or(0.0f));
    return;
  }
  std::fputc('(', out);
  WriteNexusTreeWithBL(out, node->ldesc);
  std::fputc(',', out);
  WriteNexusTreeWithBL(out, node->rdesc);
  std::fprintf(out, "):%f", node->bl.value_or(0.0f));
}
