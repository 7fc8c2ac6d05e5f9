// Reads the module's disassembly (objdump -d --no-show-raw-insn, AT&T syntax)
// and checks every array unpacker's machine code against the shape written
// down for it: straight-line routines have no jump at all; looping routines
// have exactly the vector and scalar loops of their members' tables, seen as
// conditional backward branches that their target leads back to, and no
// other; the 8-bit routines with an overlap test take it before they touch
// memory.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/code_shapes.hpp"

namespace {

struct instruction {
  unsigned long long address;
  std::string mnemonic, operands;
};

bool is_prefix(const std::string& m) {
  static const char* const prefixes[] = {"rep",    "repz", "repe",    "repnz", "repne", "lock",
                                         "data16", "cs",   "ds",      "ss",    "es",    "fs",
                                         "gs",     "bnd",  "notrack", "rex",   "rex.W"};
  for (const char* p : prefixes) {
    if (m == p) return true;
  }
  return false;
}

// "   67d60:\tlea    0x13(%rdi),%rcx" -> address, mnemonic, operands
bool parse_instruction(const std::string& line, instruction& out) {
  const std::size_t colon = line.find(':');
  const std::size_t tab = line.find('\t');
  if (colon == std::string::npos || tab == std::string::npos || tab < colon) return false;
  char* end = nullptr;
  out.address = std::strtoull(line.c_str(), &end, 16);
  if (end == line.c_str()) return false;
  std::istringstream rest(line.substr(tab + 1));
  std::string word;
  while (rest >> word && is_prefix(word)) {
  }
  if (word.empty() || is_prefix(word)) return false;
  out.mnemonic = word;
  std::getline(rest, out.operands);
  const std::size_t first = out.operands.find_first_not_of(' ');
  out.operands = first == std::string::npos ? "" : out.operands.substr(first);
  return true;
}

// "0000000000067d60 <unpack_s8_x20_at0>:" -> unpack_s8_x20_at0
bool parse_symbol(const std::string& line, std::string& name) {
  const std::size_t open = line.find(" <");
  if (line.empty() || !std::isxdigit(static_cast<unsigned char>(line[0])) ||
      open == std::string::npos || line.size() < open + 4 ||
      line.compare(line.size() - 2, 2, ">:")) {
    return false;
  }
  name = line.substr(open + 2, line.size() - open - 4);
  return true;
}

bool is_jump(const std::string& m) { return m[0] == 'j' || m.rfind("loop", 0) == 0; }

// The index of the instruction at `address`, or code.size() if there is none.
std::size_t index_at(const std::vector<instruction>& code, unsigned long long address) {
  for (std::size_t k = 0; k < code.size(); ++k) {
    if (code[k].address == address) return k;
  }
  return code.size();
}

// True when the branch code[branch] back to code[target] closes a loop: from
// the target, falling through and taking jumps, the branch is reached again.
// A backward branch to code placed earlier that returns, such as a path's
// last field and `ret`, is no loop.
bool closes_loop(const std::vector<instruction>& code, std::size_t target, std::size_t branch) {
  std::vector<bool> seen(code.size(), false);
  std::vector<std::size_t> todo{target};
  while (!todo.empty()) {
    const std::size_t k = todo.back();
    todo.pop_back();
    if (k >= code.size() || seen[k]) continue;
    if (k == branch) return true;
    seen[k] = true;
    const instruction& i = code[k];
    if (i.mnemonic.rfind("ret", 0) == 0 || i.mnemonic == "ud2") continue;
    if (is_jump(i.mnemonic) && i.operands.rfind('*', 0) != 0) {
      todo.push_back(index_at(code, std::strtoull(i.operands.c_str(), nullptr, 16)));
    }
    if (i.mnemonic != "jmp") todo.push_back(k + 1);
  }
  return false;
}

// A memory operand the routine's data lives in: not the stack, not the
// module's own constants.
bool touches_data(const instruction& i) {
  if (i.mnemonic.rfind("lea", 0) == 0 || i.mnemonic.rfind("nop", 0) == 0) return false;
  const std::size_t paren = i.operands.find('(');
  if (paren == std::string::npos) return false;
  return i.operands.find("%rsp", paren) == std::string::npos &&
         i.operands.find("%rip", paren) == std::string::npos;
}

struct found_shape {
  vt::code_shape shape;
  bool calls = false;
  unsigned jumps = 0;
};

found_shape classify(const std::vector<instruction>& code) {
  found_shape f;
  bool tested = false;
  bool data_before_test = false;
  for (std::size_t k = 0; k < code.size(); ++k) {
    const instruction& i = code[k];
    if (i.mnemonic.rfind("call", 0) == 0) f.calls = true;
    if (!tested && touches_data(i)) data_before_test = true;
    if (!is_jump(i.mnemonic)) continue;
    ++f.jumps;
    f.shape.straight = false;
    if (i.mnemonic == "jmp") continue;  // a loop closes with its test: GCC rotates loops
    tested = true;
    const unsigned long long target = std::strtoull(i.operands.c_str(), nullptr, 16);
    if (target > i.address || target < code.front().address) continue;
    if (!closes_loop(code, index_at(code, target), k)) continue;
    bool vector = false;
    for (std::size_t b = 0; b <= k; ++b) {
      if (code[b].address >= target && code[b].mnemonic == "cvtdq2pd") vector = true;
    }
    ++(vector ? f.shape.vector_loops : f.shape.scalar_loops);
  }
  f.shape.overlap_test = tested && !data_before_test;
  return f;
}

std::string describe(const found_shape& f) {
  std::string d;
  if (f.shape.straight) {
    d = "straight-line";
  } else {
    d = std::to_string(f.jumps) + " jumps, " + std::to_string(f.shape.vector_loops) +
        " vector and " + std::to_string(f.shape.scalar_loops) + " scalar loops";
    d += f.shape.overlap_test ? ", a test ahead of any load" : ", no test ahead of the loads";
  }
  if (f.calls) d += ", with a call";
  return d;
}

bool matches(const vt::code_shape& want, const found_shape& got) {
  if (got.calls) return false;
  if (want.straight) return got.shape.straight;
  return !got.shape.straight && got.shape.vector_loops == want.vector_loops &&
         got.shape.scalar_loops == want.scalar_loops &&
         (!want.overlap_test || got.shape.overlap_test);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: code_shapes <disassembly>\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  std::map<std::string, vt::code_shape> wanted;
  for (const vt::named_shape& n : vt::array_unpacker_shapes()) wanted[n.name] = n.expected;

  std::map<std::string, found_shape> found;
  std::string line, name;
  std::vector<instruction> code;
  bool inside = false;
  auto finish = [&] {
    if (inside && !code.empty()) found[name] = classify(code);
    code.clear();
  };
  while (std::getline(in, line)) {
    std::string symbol;
    if (parse_symbol(line, symbol)) {
      finish();
      name = symbol;
      inside = wanted.count(name) != 0;
      continue;
    }
    instruction i;
    if (inside && parse_instruction(line, i)) code.push_back(i);
  }
  finish();

  unsigned failures = 0, looped = 0;
  for (const auto& [routine, want] : wanted) {
    const auto it = found.find(routine);
    if (it == found.end()) {
      std::printf("%s: expected %s, found no code\n", routine.c_str(), vt::describe(want).c_str());
      ++failures;
      continue;
    }
    if (!matches(want, it->second)) {
      std::printf("%s: expected %s, found %s\n", routine.c_str(), vt::describe(want).c_str(),
                  describe(it->second).c_str());
      ++failures;
    }
    if (!want.straight) ++looped;
  }
  std::printf("%zu array unpackers, %u of them looping: %u with another shape\n", wanted.size(),
              looped, failures);
  return failures == 0 && wanted.size() == vt::array_unpackers() ? 0 : 1;
}
