#include <cstring>
#include <iostream>

#include "data/ChrType.h"
#include "data/DATA.h"
#include "nexus/BlockHeader.h"
#include "nexus/BlockReaders.h"
#include "nexus/NexusStream.h"

// The ASSUMPTIONS block gives the default (starred) type, weight and
// exclusion sets. Each set is a list of entries, a character number or an
// inclusive range a-b, separated by blanks and ended by ',' (another list
// of the same set follows) or ';' (the set ends). The list readers leave a
// closing ';' in the stream for the set reader to see.

namespace {

// Type names hold up to five characters ("unord", "strat").
const int kTypeNameSize = 5;

const char* const kMultiStratNote =
    "\n\t\t*** MorvaKine does not support multiple stratigraphic characters at this time.  "
    "Using only the first designated character...\n";

// What a list does to each of its characters.
enum class ListAction { kType, kWeight, kExclude };

// How one kind of list reads and what it does with each character.
struct ListKind {
  const char* name;   // for warnings: "unord", "ord", "strat", "weight", "exclusion"
  ListAction action;  // type lists pass blanks before '-' and may put a character back
  int type;           // type lists: the type code given
  float weight;       // weight lists: the weight given
};

ListKind TypeList(const char* name, int type) {
  return ListKind{name, ListAction::kType, type, 1.0f};
}
ListKind WeightList(float w) { return ListKind{"weight", ListAction::kWeight, kUnorderedType, w}; }
ListKind ExclusionList() {
  return ListKind{"exclusion", ListAction::kExclude, kUnorderedType, 1.0f};
}

// Puts a list-ending ';' back for the set reader.
void PutBack(std::istream& in) { in.unget(); }

// Passes over the rest of a command after an unreadable token, leaving its
// ';' in the stream (or stopping at the end of the file).
void SkipRestOfCommand(std::istream& in) {
  char c;
  while (ReadNext(in, c)) {
    if (c == ';') {
      PutBack(in);
      return;
    }
  }
}

enum class NumberRead { kNumber, kListEnd, kBad };

// Reads a character number where one is expected. A ',' or ';' found there
// instead ends the list quietly (as when a list's ';' stands on the next
// line): the ',' is consumed, the ';' left in the stream. Anything else that
// is not a number is reported; the rest of the command is passed over.
NumberRead ReadListNumber(std::istream& in, const ListKind& kind, int& number) {
  char c;
  if (!ReadNonWhite(in, c)) return NumberRead::kListEnd;
  if (c == ',') return NumberRead::kListEnd;
  if (c == ';') {
    PutBack(in);
    return NumberRead::kListEnd;
  }
  PutBack(in);
  long value;
  if (!(in >> value)) {
    if (in.eof()) return NumberRead::kListEnd;
    in.clear();
    char shown = 0;
    in.get(shown);
    std::cout << "\n\t\t*** ASSUMPTIONS block: '" << shown << "' where a character number was "
              << "expected in the " << kind.name << " list; rest of the command passed over\n";
    SkipRestOfCommand(in);
    return NumberRead::kBad;
  }
  // Clip so that the number still prints as written when it is huge.
  if (value > 2147483647L) value = 2147483647L;
  if (value < -2147483647L) value = -2147483647L;
  number = static_cast<int>(value);
  return NumberRead::kNumber;
}

bool InRange(int chr, const DATA* data) { return chr >= 1 && chr <= *data->GetNChrs(); }

void WarnOutOfRange(int chr, const ListKind& kind, const DATA* data) {
  std::cout << "\n\t\t*** Character " << chr << " in the " << kind.name << " list is not in 1.."
            << *data->GetNChrs() << "; entry ignored\n";
}

// Gives one character what the list stands for.
void Apply(int chr, const ListKind& kind, DATA* data) {
  switch (kind.action) {
    case ListAction::kType:
      data->SetChrType(chr, kind.type);
      break;
    case ListAction::kWeight:
      data->SetChrWeight(chr, kind.weight);
      break;
    case ListAction::kExclude:
      data->ExcludeChr(chr);
      break;
  }
}

// Applies an entry a or a-b, with the range checks; bad entries are
// reported and change no character.
void ApplyEntry(int a, int b, const ListKind& kind, DATA* data) {
  if (!InRange(a, data)) {
    WarnOutOfRange(a, kind, data);
    return;
  }
  if (!InRange(b, data)) {
    WarnOutOfRange(b, kind, data);
    return;
  }
  if (b < a) {
    // The range gives no character; its first number is still an entry.
    std::cout << "\n\t\t*** Range " << a << "-" << b << " in the " << kind.name
              << " list is reversed; only character " << a << " changed\n";
    Apply(a, kind, data);
    return;
  }
  for (int k = a; k <= b; k++) Apply(k, kind, data);
}

// Reads one list (see the file comment) and applies it. In a strat list
// only the first number counts: it becomes the stratigraphic character and
// every later number is echoed but changes nothing.
void ReadCharacterList(std::istream& in, const ListKind& kind, DATA* data) {
  const bool type_list = kind.action == ListAction::kType;
  const bool strat = type_list && kind.type == kStratType;
  bool first = true;
  char d = ';';
  do {
    int a = 0;
    if (ReadListNumber(in, kind, a) != NumberRead::kNumber) return;
    std::cout << a;
    // At the end of the file the entry is still applied; the list ends.
    bool got = type_list ? ReadSkippingBlanks(in, d) : ReadNext(in, d);
    if (got && !type_list && (d == ' ' || d == '\t')) {
      // Blanks may stand before the '-' of a range ("1 - 4"), as in type
      // lists.
      while (in.peek() == ' ' || in.peek() == '\t') in.get();
      if (in.peek() == '-') got = ReadNext(in, d);
    }
    int b = a;
    if (got && d == '-') {
      if (strat) std::cout << kMultiStratNote;
      if (ReadListNumber(in, kind, b) != NumberRead::kNumber) return;
      std::cout << "-" << b;
      got = ReadNext(in, d);
    } else if (got && type_list && d != ',' && d != ';') {
      PutBack(in);
      if (strat) std::cout << kMultiStratNote;
    }
    std::cout << " ";
    if (strat) {
      if (first) {
        if (InRange(a, data)) {
          data->SetStratChr(a);
          data->has_strat = true;
          data->SetChrType(a, kStratType);
        } else {
          WarnOutOfRange(a, kind, data);
        }
      }
    } else {
      ApplyEntry(a, b, kind, data);
    }
    first = false;
    if (!got) return;
  } while (d != ',' && d != ';');
  if (d == ';') PutBack(in);
}

// Star search: only the default set, marked '*', is read. True at the '*';
// false at the ';' that ends a named set (or at the end of the file).
bool FindStar(std::istream& in) {
  char c;
  while (ReadNonWhite(in, c)) {
    if (c == '*') return true;
    if (c == ';') return false;
  }
  return false;
}

// Skips to the '=' of a set; reports a set that has none in reach. A
// parenthesised clause before it, such as Mesquite's
// "(CHARACTERS = Morph)", is passed over whole.
bool SkipToEquals(std::istream& in, const char* set) {
  char c;
  for (int i = 0; i < kSkipLimit && ReadNext(in, c); i++) {
    if (c == '=') return true;
    if (c == '(' && !SkipPast(in, ')')) break;
  }
  std::cout << "\n\t\t*** ASSUMPTIONS block: no '=' in the " << set
            << " set; rest of the command passed over\n";
  SkipRestOfCommand(in);
  return false;
}

// Collects a type name: first and the characters after it up to the ':'
// (consumed). Keeps at most kTypeNameSize characters; too_long tells that
// more came. False when a ';' (left in the stream) or the end of the file
// comes before the ':'.
bool ReadTypeName(std::istream& in, char first, char* name, bool& too_long) {
  int len = 0;
  too_long = false;
  char c = first;
  for (;;) {
    if (c == ':') break;
    if (c == ';') {
      PutBack(in);
      name[len] = '\0';
      return false;
    }
    if (len < kTypeNameSize) {
      name[len++] = c;
    } else {
      too_long = true;
    }
    if (!ReadNonWhite(in, c)) {
      name[len] = '\0';
      return false;
    }
  }
  name[len] = '\0';
  return true;
}

void ReadTypeSet(std::istream& in, DATA* data) {
  if (!FindStar(in)) return;
  std::cout << "\t\tCharacter Types\n";
  if (!SkipToEquals(in, "type")) return;
  char c;
  if (!ReadNonWhite(in, c)) return;
  while (c != ';') {
    char name[kTypeNameSize + 1];
    bool too_long = false;
    if (!ReadTypeName(in, c, name, too_long)) {
      std::cout << "\t\t*** ASSUMPTIONS block: type name \"" << name
                << "\" has no ':' and no list; type set ends\n";
      return;
    }
    ListKind kind = TypeList("unord", kUnorderedType);
    if (!too_long && WindowIs(name, {"unord", "UNORD", "Unord"})) {
      std::cout << "\t\t\tunord:\t";
      ReadCharacterList(in, kind, data);
    } else if (!too_long && WindowIs(name, {"ord", "ORD", "Ord"})) {
      std::cout << "\t\t\tord:\t";
      kind = TypeList("ord", kOrderedType);
      ReadCharacterList(in, kind, data);
      // An ordered character with at most two states scores as unordered;
      // the sweep covers every character, listed or not.
      for (int j = 1; j <= *data->GetNChrs(); j++) {
        if (*data->GetNStates(j) <= 2) data->SetChrType(j, kUnorderedType);
      }
    } else if (!too_long && WindowIs(name, {"strat", "STRAT", "Strat"})) {
      std::cout << "\t\t\tstrat:\t";
      kind = TypeList("strat", kStratType);
      ReadCharacterList(in, kind, data);
    } else {
      std::cout << "\t\tChar. type \"" << name
                << "\" is not supported by MorvaKine - changed to unordered\t";
      ReadCharacterList(in, kind, data);
    }
    std::cout << "\n";
    if (!ReadNonWhite(in, c)) return;
  }
}

void ReadWeightSet(std::istream& in, DATA* data) {
  if (!FindStar(in)) return;
  std::cout << "\t\tCharacter Weights\n";
  if (!SkipToEquals(in, "weight")) return;
  for (;;) {
    float w;
    if (!(in >> std::skipws >> w)) {
      if (in.eof()) return;
      in.clear();
      char shown = 0;
      in.get(shown);
      if (shown == ';') {
        PutBack(in);
        return;
      }
      std::cout << "\n\t\t*** ASSUMPTIONS block: '" << shown
                << "' where a weight was expected; rest of the command passed over\n";
      SkipRestOfCommand(in);
      return;
    }
    std::cout << "\t\t\t" << w << ":\t";
    char colon;
    if (!ReadNonWhite(in, colon)) return;
    ReadCharacterList(in, WeightList(w), data);
    std::cout << "\n";
    in >> std::ws;
    if (!in.good() || in.peek() == ';') return;
  }
}

void ReadExclusionSet(std::istream& in, DATA* data) {
  if (!FindStar(in)) return;
  std::cout << "\t\tCharacters excluded from analysis:\t";
  if (!SkipToEquals(in, "exclusion")) return;
  ReadCharacterList(in, ExclusionList(), data);
  std::cout << "\n";
}

}  // namespace

void Set_Character_Type(std::istream& in, int type, DATA* data) {
  const char* name = type == kStratType ? "strat" : type == kOrderedType ? "ord" : "unord";
  ReadCharacterList(in, TypeList(name, type), data);
}

void Set_Character_Weight(std::istream& in, float w, DATA* data) {
  ReadCharacterList(in, WeightList(w), data);
}

void Set_Excluded_Chrs(std::istream& in, DATA* data) {
  ReadCharacterList(in, ExclusionList(), data);
}

void GetAssumptionsBlock(std::istream& in, DATA* data) {
  std::cout << "\tReading Assumptions Block...\n";
  if (data->PassMatrix() == nullptr) {
    // Types and ranges need the state counts of a matrix.
    std::cout << "\t*** ASSUMPTIONS block before any matrix; block skipped\n";
    return;
  }
  const BlockClose close = ReadBlockCommands(in, {"END;", "end;", "End;"}, [&](const char* window) {
    if (WindowIs(window, {"TYPE", "type", "Type"})) {
      ReadTypeSet(in, data);
    } else if (WindowIs(window, {"WTSE", "wtse", "Wtse"})) {
      ReadWeightSet(in, data);
    } else if (WindowIs(window, {"EXSE", "exse", "Exse"})) {
      ReadExclusionSet(in, data);
    }
    return true;
  });
  if (close == BlockClose::kFileEnd) {
    std::cout << "\n\t*** ASSUMPTIONS block: end of file before END; - block ends here\n";
  }
  if (data->has_strat) data->MakeStrat();
  data->MakePattern();
  std::cout << "\n\tAssumptions Block Read.\n";
}
