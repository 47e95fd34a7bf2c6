/*
 * Builds a Forth kernel as the bytes of a PE file from source texts and a word list. Sources turns
 * the texts into definitions, and Image lays them into one block of memory in the word list's
 * order, followed by the extra definitions. A reference to a name is laid as a zero cell with a
 * fixup, so words may refer to later ones. Once everything is laid, the fixups are patched, then
 * the boot table and start word are filled in, and last the file header is put in front; this
 * order matters, because each step needs addresses the earlier ones settle. Input that does not
 * fit together ends the build with a BuildError.
 */
#include "vm/builder/kernel_image.h"

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "vm/builder/source_text.h"
#include "vm/callback_frame.h"
#include "vm/dictionary_header.h"
#include "vm/image_layout.h"
#include "vm/pe_format.h"
#include "vm/routines.h"

namespace tarn::builder {

namespace {

using namespace tarn::layout;

std::string readFile(const std::string& path) {
  // Binary mode keeps the bytes as they are, carriage returns included, which is why readWordList
  // strips those itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BuildError("cannot read " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads decimal, or hexadecimal after "$", with an optional minus in front: "-$10" gives
// 0xFFFFFFF0. Hexadecimal digits must be capitals, so "$ff" is no number. A false result leaves w
// to be read as a word.
bool parseNumber(const std::string& w, uint32_t& out) {
  if (w.empty()) return false;
  size_t i = 0;
  bool negative = false;
  // A lone "-" is not taken as a sign, so it stays available as a word's name.
  if (w[0] == '-' && w.size() > 1) {
    negative = true;
    i = 1;
  }
  int base = 10;
  if (w[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= w.size()) return false;
  uint64_t v = 0;
  for (; i < w.size(); ++i) {
    char c = w[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (d >= base) return false;
    v = v * base + d;
  }
  // The value is kept modulo 2^32: "-1" gives 0xFFFFFFFF and "4294967296" gives 0.
  out = static_cast<uint32_t>(negative ? 0 - v : v);
  return true;
}

// The value of [LAYOUT] name: one of the image layout's named values.
uint32_t layoutValue(const std::string& name, const std::string& where) {
  for (const LayoutName& l : kLayoutNames) {
    if (name == l.name) return l.value;
  }
  throw BuildError(where + ": [LAYOUT] " + (name.empty() ? "without a name" : name + " is no layout name"));
}

// One item of a colon definition's body.
struct Item {
  enum Kind {
    word,         // a word's code field address
    number,       // LIT n
    dotQuote,     // (.") and a counted string
    quote,        // (") a counted string and a NUL
    character,    // LIT of the first character of a word
    tick,         // LIT of a word's parameter field address
    compileWord,  // COMPILE and a word's code field address
    bracketWord,  // a word's code field address, even for control words
    label,        // LIT of a builder label
    control,      // a control-structure word
    does,         // DOES> : the code after it is the word's run time
  } kind;
  // The operand: a name, a string's characters or the control word itself. For a number it is only
  // the source spelling; the value is used.
  std::string text;
  uint32_t value = 0;
  // The source position, kept because many errors show up only in compileBody or resolve, long
  // after reading.
  std::string where;
};

// One word as read from the source, before it has an address. The kind decides which of the fields
// below count; body, end and endRoutine belong to colon definitions.
struct Definition {
  enum Kind { code, alias, user, variable, colon, nullWord, rootVocabulary, routineTable } kind;
  std::string name;
  bool immediate = false;
  std::string target;  // code: routine name; alias: the other word
  uint32_t offset = 0;  // user: the offset; variable: the first value
  std::vector<Item> body;
  // How a colon body finishes: with ;S, with nothing, with (;CODE) and a routine, or with a
  // nameless code field and a routine. endRoutine is set for the last two.
  enum End { semis, noExit, code_, anonymous } end = semis;
  std::string endRoutine;
  std::string where;
};

// Words that compileBody turns into branches instead of references. One added here needs its own
// case there, since that chain has no final else and would lay nothing for it.
const std::set<std::string> kControlWords = {"IF",    "ELSE",  "THEN",  "ENDIF", "BEGIN",
                                             "UNTIL", "END",   "AGAIN", "WHILE", "REPEAT",
                                             "DO",    "LOOP",  "+LOOP", "CASE",  "OF",
                                             "ENDOF", "ENDCASE"};

// Collects the definitions of one or more source files. Build uses one object for the kernel and
// another for the extras, so a name may occur once in each.
class Sources {
 public:
  std::map<std::string, Definition> definitions;
  std::vector<std::string> order;  // source order of everything read
  std::vector<std::string> messages;

  // Interprets the text outside colon bodies. Numbers wait on a small stack until USER or VARIABLE
  // takes the latest: in "10 VARIABLE X" the 10 becomes the first value of X. The stack and the
  // last word are kept per file, while definitions add up over calls.
  void read(const std::string& path) {
    SourceText src(path, readFile(path));
    std::vector<uint32_t> numbers;
    // Points into the map, which is sound because a std::map does not move its elements when
    // others are added.
    Definition* last = nullptr;
    for (std::string w = src.word(); !w.empty(); w = src.word()) {
      uint32_t n;
      if (w == "\\") {
        src.skipLine();
      } else if (w == "(") {
        src.until(')');
      } else if (w == "CODE" || w == "ALIAS" || w == "USER" || w == "VARIABLE" || w == ":" ||
                 w == "NULL-WORD" ||
                 w == "ROOT-VOCABULARY" || w == "ROUTINE-TABLE") {
        Definition d;
        d.where = src.where();
        if (w == "NULL-WORD") {
          d.kind = Definition::nullWord;
          // The word's real name is a single 0 byte, which a source text or word list cannot
          // spell. The word list has to name it "<null>".
          d.name = "<null>";
        } else {
          d.name = src.word();
          if (d.name.empty()) throw BuildError(d.where + ": " + w + " without a name");
        }
        if (w == "CODE") {
          d.kind = Definition::code;
          d.target = d.name;
        } else if (w == "ALIAS") {
          d.kind = Definition::alias;
          d.target = src.word();
        } else if (w == "USER" || w == "VARIABLE") {
          d.kind = w == "USER" ? Definition::user : Definition::variable;
          if (numbers.empty()) throw BuildError(d.where + ": " + w + " without a number");
          d.offset = numbers.back();
          numbers.pop_back();
        } else if (w == "ROOT-VOCABULARY") {
          d.kind = Definition::rootVocabulary;
        } else if (w == "ROUTINE-TABLE") {
          d.kind = Definition::routineTable;
        } else if (w == ":") {
          d.kind = Definition::colon;
          // Consumes the text up to the definition's end, so the words of a body do not reach this
          // loop.
          readBody(src, d);
        }
        if (definitions.count(d.name))
          throw BuildError(d.where + ": " + d.name + " is defined twice");
        order.push_back(d.name);
        last = &(definitions[d.name] = d);
      } else if (w == "IMMEDIATE") {
        if (!last) throw BuildError(src.where() + ": IMMEDIATE before any word");
        // A toggle, so a second IMMEDIATE after the same word cancels the first.
        last->immediate = !last->immediate;
      } else if (w == "MESSAGE-TEXT") {
        // The order of these lines is the order of the texts in the table that layMessages lays.
        messages.push_back(src.restOfLine());
      } else if (w == "[LAYOUT]") {
        std::string where = src.where();
        numbers.push_back(layoutValue(src.word(), where));
      } else if (parseNumber(w, n)) {
        numbers.push_back(n);
      } else {
        throw BuildError(src.where() + ": " + w + " is not understood here");
      }
    }
    // A number nothing took points to a missing USER or VARIABLE, so it is refused rather than
    // dropped.
    if (!numbers.empty()) throw BuildError(path + ": a number left over at the end");
  }

 private:
  // Splits a colon body into items up to one of its four endings. Control words and numbers are
  // tested before plain words, so a word with such a name can be referred to only through a prefix
  // like [COMPILE].
  static void readBody(SourceText& src, Definition& d) {
    for (;;) {
      std::string w = src.word();
      std::string where = src.where();
      if (w.empty()) throw BuildError(d.where + ": " + d.name + " has no end");
      uint32_t n;
      if (w == ";") {
        d.end = Definition::semis;
        return;
      } else if (w == ";NOEXIT") {
        d.end = Definition::noExit;
        return;
      } else if (w == ";CODE" || w == "[CODE]") {
        d.end = w == ";CODE" ? Definition::code_ : Definition::anonymous;
        d.endRoutine = src.word();
        return;
      } else if (w == "\\") {
        src.skipLine();
      } else if (w == "(") {
        src.until(')');
      } else if (w == ".\"") {
        d.body.push_back({Item::dotQuote, src.until('"'), 0, where});
      } else if (w == "\"") {
        d.body.push_back({Item::quote, src.until('"'), 0, where});
      } else if (w == "C\"") {
        d.body.push_back({Item::character, src.word(), 0, where});
      } else if (w == "'") {
        d.body.push_back({Item::tick, src.word(), 0, where});
      } else if (w == "COMPILE") {
        d.body.push_back({Item::compileWord, src.word(), 0, where});
      } else if (w == "[COMPILE]") {
        d.body.push_back({Item::bracketWord, src.word(), 0, where});
      } else if (w == "[LABEL]") {
        d.body.push_back({Item::label, src.word(), 0, where});
      } else if (w == "[LAYOUT]") {
        std::string name = src.word();
        // The value is looked up while reading, so compileBody treats it like a written number.
        d.body.push_back({Item::number, name, layoutValue(name, where), where});
      } else if (w == "DOES>") {
        d.body.push_back({Item::does, w, 0, where});
      } else if (kControlWords.count(w)) {
        d.body.push_back({Item::control, w, 0, where});
      } else if (parseNumber(w, n)) {
        d.body.push_back({Item::number, w, n, where});
      } else {
        // Whether the word exists is checked only in resolve(), which lets a body name itself or
        // words laid later.
        d.body.push_back({Item::word, w, 0, where});
      }
    }
  }
};

// Lays the image. Addresses are those of the running image and start at kCodeBase; mem_ holds the
// byte for address a at a - kCodeBase. here_ is the next free address.
class Image {
 public:
  explicit Image(const BuildOptions& options) : options_(options), mem_(kCodeSize, 0) {}

  std::vector<uint8_t> build() {
    Sources src;
    for (const std::string& s : options_.sources) src.read(s);
    std::vector<std::string> kernel = readOrder();
    std::set<std::string> inKernel(kernel.begin(), kernel.end());
    // Source and word list must agree both ways: a definition missing from the list would be left
    // out silently, and a listed name without one would have nothing to lay.
    for (const std::string& name : src.order) {
      if (!inKernel.count(name))
        throw BuildError(src.definitions[name].where + ": " + name +
                         " is not in the kernel's word list");
    }
    for (const std::string& name : kernel) {
      if (!src.definitions.count(name)) throw BuildError("no definition of kernel word " + name);
    }
    // Has to be set before the word MESSAGE is laid, since its texts go right behind it.
    messages_ = src.messages;
    Sources extra;
    for (const std::string& s : options_.extras) extra.read(s);

    layImportArea();
    layOrigin();
    layStartup();
    for (const std::string& name : kernel) lay(src.definitions[name]);
    // The first address after the kernel's words and before the extras; finish stores it in the
    // boot table.
    uint32_t fence = here_;
    for (const std::string& name : extra.order) lay(extra.definitions[name]);
    resolve();
    finish(fence);
    return file();
  }

 private:
  // The three addresses of a laid word: its header, the cell with the address of its code, and the
  // parameters 4 bytes after that.
  struct Word {
    uint32_t nfa = 0, cfa = 0, pfa = 0;
    bool immediate = false;
  };
  // A cell to patch at the end. cfa and pfa take a word's address, label takes a builder label's,
  // and codeOf takes the contents of another word's code field.
  struct Fixup {
    uint32_t at;
    enum Kind { cfa, pfa, label, codeOf } kind;
    std::string name;
    std::string where;
  };

  std::vector<std::string> readOrder() { return readWordList(options_.orderFile); }

  // ---- laying bytes ---------------------------------------------------------
  void need(uint32_t n) {
    // Runs before each write that advances here_. Ending exactly at the region's end is allowed.
    if (here_ + n > kCodeBase + kCodeSize) throw BuildError("the image outgrows its 1 MB region");
  }
  void byte(uint32_t b) {
    need(1);
    mem_[here_ - kCodeBase] = static_cast<uint8_t>(b);
    ++here_;
  }
  void cell(uint32_t v) {
    need(4);
    put(here_, v);
    here_ += 4;
  }
  // Copies with memcpy because cells follow names of any length and so need not be aligned. There
  // is no bounds check: at must lie in the region.
  void put(uint32_t at, uint32_t v) { std::memcpy(&mem_[at - kCodeBase], &v, 4); }
  uint32_t get(uint32_t at) const {
    uint32_t v;
    std::memcpy(&v, &mem_[at - kCodeBase], 4);
    return v;
  }
  void instruction(const std::string& routine, const std::string& where) {
    for (const RoutineInfo& r : kRoutines) {
      if (routine == r.forthName || routine == r.id) {
        // The label lets code fields refer to the instruction, as "code:docol" does. If a routine
        // is laid more than once, the label keeps the latest address.
        labels_["code:" + std::string(r.id)] = here_;
        cell(instructionWord(static_cast<Routine>(r.number)));
        return;
      }
    }
    throw BuildError(where + ": no routine " + routine);
  }
  static std::string routineId(const std::string& name) {
    for (const RoutineInfo& r : kRoutines) {
      if (name == r.forthName || name == r.id) return r.id;
    }
    return name;
  }
  void refer(Fixup::Kind kind, const std::string& name, const std::string& where) {
    // The fixup is noted before the cell is laid, while here_ is still that cell's address.
    fixups_.push_back({here_, kind, name, where});
    cell(0);
  }
  void counted(const std::string& s, const std::string& where) {
    // The length goes into one byte; 256 characters would be stored as 0.
    if (s.size() > 255) throw BuildError(where + ": text longer than 255 characters");
    byte(static_cast<uint32_t>(s.size()));
    for (char c : s) byte(static_cast<uint8_t>(c));
  }

  void layImportArea() {
    std::vector<uint8_t> t = pe::headerTemplate({kCodeBase, kNoResourceAddress, 0, 3});
    // The import area follows the header bytes in the template and sits at the start of the code
    // region. Its bytes are copied so that memory matches the file's front part.
    std::memcpy(mem_.data(), t.data() + kHeaderBytes, kImportAreaBytes);
    here_ = kOrigin;
  }

  void layOrigin() {
    uint32_t o = kOrigin;
    mem_[o - kCodeBase] = 0xEB;
    mem_[o - kCodeBase + 1] = 0x53;
    mem_[o - kCodeBase + 2] = 0x00;
    mem_[o - kCodeBase + 3] = 0x03;
    put(o + origin::userAreaSize, kUserAreaSize);
    put(o + origin::returnStackSize, kReturnStackSize);
    uint32_t boot = o + origin::bootTable;
    // The boot table is an array of cells indexed by the boot names, hence the factor 4. Its dp,
    // fence and vocLink entries wait for finish().
    put(boot + 4 * boot::warning, 0);
    put(boot + 4 * boot::base, 10);
    put(boot + 4 * boot::width, 31);
    put(o + origin::resourceAddress, kNoResourceAddress);
    put(o + origin::resourceLength, 0);
    put(o + origin::generation, 1);
    mem_[o + origin::subsystem - kCodeBase] = options_.subsystem;
    // Four bytes: the three letters and the closing NUL.
    std::memcpy(&mem_[o + origin::consoleName - kCodeBase], "CON", 4);
    here_ = o + origin::startupCode;
  }

  // The start-up instruction, the cold-start sequence right after it, and
  // the callback block: the entry, the exit cell (naming a nameless primitive
  // laid right after it), and the two return markers of a callback.
  void layStartup() {
    instruction("startup", "start-up");
    uint32_t boot = kOrigin + origin::bootTable;
    const char* where = "cold start";
    // The cells are threaded code: they push the boot table's address, the address held at
    // userPointer and a length of 4 * boot::cells, and CMOVE copies the table there. Then (MAIN)
    // runs.
    refer(Fixup::cfa, "LIT", where);
    cell(boot);
    refer(Fixup::cfa, "LIT", where);
    cell(kOrigin + origin::userPointer);
    refer(Fixup::cfa, "@", where);
    refer(Fixup::cfa, "LIT", where);
    cell(4 * boot::cells);
    refer(Fixup::cfa, "CMOVE", where);
    refer(Fixup::cfa, "(MAIN)", where);
    // The block is laid one cell after another, in the order of its names.
    static_assert(callback::kEntry == 0 && callback::kExitCell == callback::kEntry + 4 &&
                  callback::kExitCodeField == callback::kExitCell + 4 &&
                  callback::kExitCode == callback::kExitCodeField + 4 &&
                  callback::kResumeMarker == callback::kExitCode + 4 &&
                  callback::kHostReturnMarker == callback::kResumeMarker + 4 &&
                  callback::kBlockBytes == callback::kHostReturnMarker + 4);
    // With the block at x, the exit cell at x + 4 holds x + 8, the code field at x + 8 holds x +
    // 12, and the exit instruction is at x + 12. The two markers follow at x + 16 and x + 20.
    uint32_t x = here_;
    labels_["callback-entry"] = x;
    instruction("callback_entry", where);
    cell(x + callback::kExitCodeField);
    cell(x + callback::kExitCode);
    instruction("callback_exit", where);
    instruction("callback_resume", where);
    instruction("host_return", where);
  }

  // ---- words ------------------------------------------------------------------
  void header(const Definition& d) {
    // Lays a count byte with flags, the name with kMark on its last character, and a link to the
    // previous header. "DUP" gives 3 with kMark, D, U, P with kMark, then the link. The caller
    // must lay the code field next, as cfa is already set to that address.
    Word w;
    w.nfa = here_;
    w.immediate = d.immediate;
    using namespace header;
    if (d.kind == Definition::nullWord) {
      byte(kMark | kImmediate | 1);  // one character, the 0 byte
      byte(kMark);
    } else {
      const std::string& name = d.name;
      if (name.empty() || name.size() > kLength)
        throw BuildError(d.where + ": a kernel name must have 1 to 31 characters");
      byte(kMark | (d.immediate ? kImmediate : 0) | static_cast<uint32_t>(name.size()));
      for (size_t i = 0; i < name.size(); ++i)
        byte(static_cast<uint8_t>(name[i]) | (i + 1 == name.size() ? kMark : 0));
    }
    // The link chains the headers from newest to oldest; the first word's link is 0, the initial
    // value of latest_.
    cell(latest_);
    latest_ = w.nfa;
    w.cfa = here_;
    w.pfa = here_ + 4;
    // An extra with a kernel word's name replaces the entry here. As names are resolved after all
    // words are laid, the kernel's own references then lead to the extra too.
    words_[d.name] = w;
  }

  // Lays one word: its header, a code field that says how it runs, and its parameters.
  void lay(const Definition& d) {
    header(d);
    switch (d.kind) {
      case Definition::code:
        // The code field points to the cell right after it, where the word's own instruction is:
        // at address 1000 it holds 1004.
        cell(here_ + 4);
        instruction(d.target, d.where);
        if (d.name == "MESSAGE") layMessages(d.where);
        break;
      case Definition::alias:
      case Definition::nullWord:
        // The word shares the code of another: an alias that of its target, the null word that of
        // ;S. The target may not be laid yet, so the address waits for resolve().
        fixups_.push_back({here_, Fixup::codeOf, d.kind == Definition::alias ? d.target : ";S",
                           d.where});
        cell(0);
        break;
      case Definition::user:
        refer(Fixup::label, "code:douser", d.where);
        cell(d.offset);
        break;
      case Definition::variable:
        refer(Fixup::label, "code:dovar", d.where);
        cell(d.offset);
        break;
      case Definition::rootVocabulary:
        refer(Fixup::label, "code:dodoes", d.where);
        // This label comes from the DOES> in the definition of VOCABULARY, so a kernel with a root
        // vocabulary must define that word with one.
        refer(Fixup::label, "does:VOCABULARY", d.where);
        cell(kDummyHeader);
        rootHead_ = here_;
        cell(0);  // the head cell: the newest word, set at the end
        rootLink_ = here_;
        cell(0);
        break;
      case Definition::colon:
        refer(Fixup::label, "code:docol", d.where);
        compileBody(d);
        break;
      case Definition::routineTable:
        refer(Fixup::label, "code:dovar", d.where);
        layRoutineNames(d.where);
        break;
    }
  }

  // Each routine of the table: its number in two bytes and its identifier
  // as a counted string; a number 0 ends the list.
  void layRoutineNames(const std::string& where) {
    for (const RoutineInfo& r : kRoutines) {
      // Low byte first: a routine number of 258 is laid as 2, 1. Number 0 must stay unused by
      // routines, since it ends the list.
      byte(r.number & 0xFF);
      byte(r.number >> 8);
      counted(r.id, where);
    }
    byte(0);
    byte(0);
  }

  // The tail COUNT TYPE SPACE ;S after MESSAGE's instruction; its ;S cell is
  // cell 0 of the table of message addresses, and the texts follow.
  void layMessages(const std::string& where) {
    for (const char* w : {"COUNT", "TYPE", "SPACE", ";S"}) refer(Fixup::cfa, w, where);
    if (messages_.size() != 9) throw BuildError(where + ": MESSAGE needs exactly nine texts");
    uint32_t table = here_;
    // The table is laid as zeros first, because a text's address is known only when the text is
    // laid. Cell 0 is the ;S before it, so message 1 has the first entry, at table + 0.
    for (size_t i = 0; i < messages_.size(); ++i) cell(0);
    for (size_t i = 0; i < messages_.size(); ++i) {
      put(table + 4 * static_cast<uint32_t>(i), here_);
      counted(messages_[i], where);
    }
  }

  // One open control structure. The code says what addr is: 1 and 3 are forward offset cells to
  // patch, from IF-like branches and from OF; 0 and 2 are loop starts from BEGIN and DO. 32 marks
  // a place inside a CASE between its entries, and -1 its beginning; their addr is unused.
  struct Pending {
    uint32_t addr;
    int code;
  };

  // Translates the items into threaded code in one pass. Loops branch back to a known address,
  // while forward branches leave a zero offset cell on the stack until their target is reached.
  void compileBody(const Definition& d) {
    std::vector<Pending> stack;
    auto pop = [&](int code, const Item& it) {
      if (stack.empty() || stack.back().code != code)
        throw BuildError(it.where + ": " + it.text + " does not match its structure");
      Pending p = stack.back();
      stack.pop_back();
      return p;
    };
    auto forward = [&](const char* word, const Item& it) {
      refer(Fixup::cfa, word, it.where);
      uint32_t a = here_;
      cell(0);
      return a;
    };
    // Offsets count from the offset cell itself: a cell at 100 with its target at 120 gets 20.
    // back() uses the same rule, so a cell at 140 that returns to 100 gets -40, laid as
    // 0xFFFFFFD8.
    auto resolve = [&](uint32_t a) { put(a, here_ - a); };
    auto back = [&](uint32_t target) { cell(target - here_); };
    for (const Item& it : d.body) {
      switch (it.kind) {
        case Item::word:
        case Item::bracketWord:
          refer(Fixup::cfa, it.text, it.where);
          break;
        case Item::number:
          refer(Fixup::cfa, "LIT", it.where);
          cell(it.value);
          break;
        case Item::dotQuote:
          refer(Fixup::cfa, "(.\")", it.where);
          counted(it.text, it.where);
          break;
        case Item::quote:
          refer(Fixup::cfa, "(\")", it.where);
          counted(it.text, it.where);
          // The NUL is not counted in the length; it lets the text be used as a C string as well.
          byte(0);
          break;
        case Item::character:
          refer(Fixup::cfa, "LIT", it.where);
          cell(it.text.empty() ? 0 : static_cast<uint8_t>(it.text[0]));
          break;
        case Item::tick:
          refer(Fixup::cfa, "LIT", it.where);
          refer(Fixup::pfa, it.text, it.where);
          break;
        case Item::compileWord:
          refer(Fixup::cfa, "COMPILE", it.where);
          refer(Fixup::cfa, it.text, it.where);
          break;
        case Item::label:
          refer(Fixup::cfa, "LIT", it.where);
          refer(Fixup::label, it.text, it.where);
          break;
        case Item::does:
          refer(Fixup::cfa, "DOES>", it.where);
          // Marks the first cell after DOES>, the run-time part that words made by this one refer
          // to.
          labels_["does:" + d.name] = here_;
          break;
        case Item::control: {
          const std::string& c = it.text;
          if (c == "IF") {
            stack.push_back({forward("0BRANCH", it), 1});
          } else if (c == "ELSE" || c == "ENDOF") {
            Pending p = pop(c == "ELSE" ? 1 : 3, it);
            // BRANCH is laid before the earlier jump is resolved, so that jump lands behind the
            // branch, at the ELSE part or the next OF.
            uint32_t a = forward("BRANCH", it);
            resolve(p.addr);
            // ENDOF leaves its exit jump below a fresh 32: the 32 allows another OF or the
            // ENDCASE, and the exits pile up until ENDCASE resolves them.
            stack.push_back({a, 1});
            if (c == "ENDOF") stack.push_back({0, 32});
          } else if (c == "THEN" || c == "ENDIF") {
            resolve(pop(1, it).addr);
          } else if (c == "BEGIN") {
            stack.push_back({here_, 0});
          } else if (c == "UNTIL" || c == "END") {
            Pending p = pop(0, it);
            refer(Fixup::cfa, "0BRANCH", it.where);
            back(p.addr);
          } else if (c == "AGAIN") {
            Pending p = pop(0, it);
            refer(Fixup::cfa, "BRANCH", it.where);
            back(p.addr);
          } else if (c == "WHILE") {
            // BEGIN goes back on top of WHILE's exit jump, because REPEAT needs the loop start
            // first and the exit second.
            Pending begin = pop(0, it);
            stack.push_back({forward("0BRANCH", it), 1});
            stack.push_back(begin);
          } else if (c == "REPEAT") {
            Pending begin = pop(0, it);
            refer(Fixup::cfa, "BRANCH", it.where);
            back(begin.addr);
            resolve(pop(1, it).addr);
          } else if (c == "DO") {
            refer(Fixup::cfa, "(DO)", it.where);
            // Taken after (DO), so the loop returns to its body and does not set itself up again.
            stack.push_back({here_, 2});
          } else if (c == "LOOP" || c == "+LOOP") {
            Pending p = pop(2, it);
            refer(Fixup::cfa, c == "LOOP" ? "(LOOP)" : "(+LOOP)", it.where);
            back(p.addr);
          } else if (c == "CASE") {
            // Stops ENDCASE's search for exit jumps, which would otherwise also resolve an IF
            // opened outside the CASE, as both have code 1.
            stack.push_back({0, -1});  // the start of the case's entries
            stack.push_back({0, 32});
          } else if (c == "OF") {
            pop(32, it);
            stack.push_back({forward("(OF)", it), 3});
          } else if (c == "ENDCASE") {
            pop(32, it);
            // Laid before the exits are resolved, so the jumps from ENDOF land after this DROP and
            // only the path without a match runs it.
            refer(Fixup::cfa, "DROP", it.where);
            while (!stack.empty() && stack.back().code == 1) resolve(pop(1, it).addr);
            pop(-1, it);
          }
          break;
        }
      }
    }
    if (!stack.empty()) throw BuildError(d.where + ": " + d.name + " leaves a structure open");
    switch (d.end) {
      case Definition::semis:
        refer(Fixup::cfa, ";S", d.where);
        break;
      case Definition::noExit:
        break;
      case Definition::code_:
        refer(Fixup::cfa, "(;CODE)", d.where);
        instruction(d.endRoutine, d.where);
        break;
      case Definition::anonymous:
        // A reference to a nameless word placed inline: the cell at p holds p + 4, the code field
        // at p + 4 holds p + 8, and the instruction is at p + 8.
        cell(here_ + 4);
        cell(here_ + 4);
        instruction(d.endRoutine, d.where);
        break;
    }
  }

  // Patches the recorded cells once all words and labels have their addresses; a name that was
  // never laid is reported with the position of its use.
  void resolve() {
    for (const Fixup& f : fixups_) {
      uint32_t v = 0;
      if (f.kind == Fixup::label) {
        auto it = labels_.find(f.name);
        if (it == labels_.end()) throw BuildError(f.where + ": nothing lays down " + f.name);
        v = it->second;
      } else {
        auto it = words_.find(f.name);
        if (it == words_.end()) throw BuildError(f.where + ": " + f.name + " is not defined");
        v = f.kind == Fixup::cfa ? it->second.cfa : f.kind == Fixup::pfa ? it->second.pfa : 0;
        if (f.kind == Fixup::codeOf) {
          // The target's code field may itself wait for a fixup: resolve in order.
          v = codeFieldOf(f.name, 0);
        }
      }
      put(f.at, v);
    }
  }

  // Finds the code address of a word through the fixups first, since its code field may still be
  // an unpatched 0. Only a CODE word's field was written directly and can be read from memory. The
  // depth limit ends a circle such as two aliases of each other.
  uint32_t codeFieldOf(const std::string& name, int depth) {
    if (depth > 8) throw BuildError("aliases of " + name + " form a loop");
    const Word& w = words_.at(name);
    for (const Fixup& f : fixups_) {
      if (f.at != w.cfa) continue;
      if (f.kind == Fixup::codeOf) return codeFieldOf(f.name, depth + 1);
      if (f.kind == Fixup::label) return labels_.at(f.name);
    }
    return get(w.cfa);
  }

  // Fills the cells whose values depend on everything laid. It must follow resolve(), which would
  // otherwise write its own value over the parameter cell of (MAIN) changed below.
  void finish(uint32_t fence) {
    if (!rootHead_) throw BuildError("the kernel has no root vocabulary");
    put(rootHead_, latest_);
    uint32_t boot = kOrigin + origin::bootTable;
    // here_ is now the first free address after the extras, where the running system can go on
    // adding words.
    put(boot + 4 * boot::dp, here_);
    put(boot + 4 * boot::fence, fence);
    put(boot + 4 * boot::vocLink, rootLink_);
    const Word& main = words_.at("(MAIN)");
    std::string start = options_.startWord.empty() ? "NOOP" : options_.startWord;
    auto it = words_.find(start);
    if (it == words_.end()) throw BuildError("the start word " + start + " is not defined");
    // The first parameter cell of (MAIN) becomes a reference to the start word, in place of the
    // one its source names.
    put(main.pfa, it->second.cfa);
  }

  std::vector<uint8_t> file() {
    std::vector<uint8_t> out =
        pe::headerTemplate({here_, kNoResourceAddress, 0, options_.subsystem});
    uint32_t end = pe::paddedEnd(here_);
    // The template already covers the bytes before kOrigin, so memory is appended from there on.
    // The padding up to end is zeros, as mem_ starts out cleared.
    out.insert(out.end(), mem_.begin() + (kOrigin - kCodeBase), mem_.begin() + (end - kCodeBase));
    return out;
  }

  // Only a reference, so the options must outlive this object; buildKernelImage uses it within one
  // expression.
  const BuildOptions& options_;
  std::vector<uint8_t> mem_;
  uint32_t here_ = kCodeBase;
  // The header address of the newest word: the next word's link, and at the end the root
  // vocabulary's head.
  uint32_t latest_ = 0;
  uint32_t rootHead_ = 0, rootLink_ = 0;
  std::map<std::string, Word> words_;
  std::map<std::string, uint32_t> labels_;
  std::vector<Fixup> fixups_;
  std::vector<std::string> messages_;
};

}  // namespace

std::vector<uint8_t> buildKernelImage(const BuildOptions& options) {
  return Image(options).build();
}

// One name per line, taken whole, since a Forth name can contain nearly any character. The order
// of the lines is the order of the words in the image.
std::vector<std::string> readWordList(const std::string& path) {
  std::vector<std::string> names;
  std::istringstream in(readFile(path));
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // A comment needs a space after the backslash, so a line with only a backslash is the name of
    // that word. Trailing spaces are already gone here, so a backslash followed by nothing but
    // spaces counts as the name too.
    if (line.empty() || line.rfind("\\ ", 0) == 0) continue;
    names.push_back(line);
  }
  return names;
}

}  // namespace tarn::builder
