#include "vm/machine.h"
#include "vm/dictionary_header.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "vm/call_target.h"
#include "vm/callback_frame.h"
#include "vm/fault_trap.h"
#include "vm/file_bytes.h"
#include "vm/image_layout.h"
#include "vm/loader.h"
#include "vm/pe_format.h"
#include "vm/routines.h"

namespace tarn {

namespace {

constexpr uint32_t kMaxImageFile = 0x01000000;
constexpr int kMaxFaultsInRow = 64;
constexpr int kMaxCallbackDepth = 4000;

}  // namespace

Machine::Machine(HostPort& host, std::string imagePath, ImageSpan span,
                 std::optional<uint32_t> codeSize)
    : host_(host), imagePath_(std::move(imagePath)), span_(span), codeSize_(codeSize) {
  FaultTrap::install();
  // About the searches a script of a dozen lines makes; a program that
  // compiles more has the index from then on.
  dictionary_.waitFor(128);
  memory_.checkWritesAgainst(&decoded_);
}

Machine::~Machine() {
  leaveTables();
  memory_.checkWritesAgainst(nullptr);  // the index, destroyed after the decoded form, asks it no more
}

int Machine::run() {
  try {
    load();
  } catch (const LoadError& e) {
    host_.report(imagePath_ + ": " + e.what());
    return 2;
  }
  try {
    enter();
  } catch (const ProcessExit& e) {
    host_.flushOutput();
    return static_cast<int>(e.code);
  }
  host_.flushOutput();
  return 0;
}

void Machine::load() {
  FileBytes in(imagePath_);
  if (!in.open()) throw LoadError("cannot open the image file");
  std::vector<uint8_t> file;
  std::optional<uint64_t> size = in.size();
  if (!size) throw LoadError("cannot read the image file");
  uint64_t end = *size;
  if (span_.offset > end || (span_.length && *span_.length > end - span_.offset))
    throw LoadError("the file is truncated");
  uint64_t length = span_.length.value_or(end - span_.offset);
  if (length > kMaxImageFile) throw LoadError("not a Tarn image (file too large)");
  file.resize(static_cast<size_t>(length));
  if (length && !in.read(span_.offset, file.data(), file.size())) throw LoadError("cannot read the image file");

  LoadedImage image = loadImage(memory_, host_, file, codeSize_);
  entry_ = image.entry;
  subsystem_ = image.subsystem;
  stackReserve_ = image.stackReserve;
  if (stackReserve_ < 0x10000) stackReserve_ = 0x10000;
  if (stackReserve_ > 0x300000) stackReserve_ = 0x300000;
  stackReserve_ = (stackReserve_ + 0xFFF) & ~uint32_t{0xFFF};
  memory_.map(layout::kStackTop - stackReserve_, stackReserve_, Access::readWrite);
  memory_.map(layout::kHostData, layout::kHostDataSize, Access::readWrite);
  memory_.map(layout::kSourceLines, layout::kSourceLinesSize, Access::readWrite);
  memory_.map(layout::kMachinePage, layout::kMachinePageSize, Access::readWrite);
  // .text as it runs, where the loader put it: the code that is decoded.
  uint32_t textSize = memory_.read32(layout::kCodeSizeField);
  if (memory_.writable(layout::kCodeBase, textSize)) decoded_.setCode(layout::kCodeBase, textSize);
  decoded_.setSafeStackTop(layout::kStackTop);

  host_.imageLoaded(subsystem_ == pe::kSubsystemConsole);
  faultCfa_ = kernelWord("(FAULT)");
  reportCfa_ = kernelWord("(REPORT)");
  errorCfa_ = kernelWord("ERROR");
}

// The code-field address of a word of the FORTH vocabulary as the image holds
// it at load time, found by walking the chain from the boot table; 0 if the
// image has no such word. The machine needs (FAULT) to recover from faults.
uint32_t Machine::kernelWord(const char* name) const {
  try {
    uint32_t link = memory_.read32(layout::kOrigin + layout::origin::bootTable +
                                   4 * layout::boot::vocLink);
    for (int i = 0; i < 1000 && link; ++i) {
      uint32_t older = memory_.read32(link);
      if (older == 0) break;
      link = older;
    }
    if (!link) return 0;
    uint32_t nfa = memory_.read32(link - 4);
    std::string wanted = name;
    for (int steps = 0; nfa && steps < 100000; ++steps) {
      uint8_t count = memory_.read8(nfa);
      uint32_t n = count & header::kLength;
      std::string stored;
      for (uint32_t k = 1; k <= n; ++k)
        stored.push_back(static_cast<char>(memory_.read8(nfa + k) & header::kCharacter));
      if (!(count & header::kSmudge) && stored == wanted) return nfa + n + header::kCodeFieldAfterName;
      nfa = memory_.read32(nfa + n + header::kLinkAfterName);
    }
  } catch (const MachineFault&) {
  }
  return 0;
}

// The entry point holds native code: a short jump over the origin area, then
// the start-up instruction.
void Machine::enter() {
  uint32_t at = entry_;
  for (int hops = 0; hops < 4; ++hops) {
    uint8_t op = 0;
    try {
      op = memory_.read8(at);
    } catch (const MachineFault&) {
      break;
    }
    if (op != 0xEB) break;
    at = at + 2 + static_cast<int8_t>(memory_.read8(at + 1));
  }
  uint32_t word = 0;
  try {
    word = memory_.read32(at);
  } catch (const MachineFault&) {
  }
  if (word != instructionWord(Routine::startup)) {
    host_.report(describe({FaultKind::instruction, at}));
    throw ProcessExit{kFaultExitCode};
  }
  startup(at);
  runGuarded(false);
}

void Machine::startup(uint32_t instruction) {
  using namespace layout;
  auto field = [](uint32_t offset) { return kOrigin + offset; };
  StartHandles handles = host_.startHandles(memory_.cString(field(origin::consoleName), 16));
  memory_.write32(field(origin::stdinHandle), handles.input);
  memory_.write32(field(origin::stdoutHandle), handles.output);
  memory_.write32(field(origin::consoleHandle), handles.console);

  uint32_t t = kStackTop;
  uint32_t userSize = memory_.read32(field(origin::userAreaSize));
  uint32_t returnSize = memory_.read32(field(origin::returnStackSize));
  if (uint64_t{userSize} + returnSize + 0x1000 > stackReserve_) {
    host_.report("the image asks for stacks larger than its stack");
    throw ProcessExit{kFaultExitCode};
  }
  uint32_t up = t - userSize;
  memory_.write32(field(origin::userPointer), up);
  regs_.rp = up;
  uint32_t boot = field(origin::bootTable);
  memory_.write32(boot + 4 * boot::r0, up);
  uint32_t sp = up - returnSize;
  memory_.write32(boot + 4 * boot::tib, sp + 4);
  memory_.write32(boot + 4 * boot::s0, sp - 4);
  regs_.sp = sp;
  regs_.tos = sp - 4;
  regs_.w = 0;
  regs_.ip = instruction + 4;
}

uint32_t Machine::runGuarded(bool startWithW) {
  for (;;) {
    uint32_t result = 0;
    MachineFault fault{};
    if (runOnce(startWithW, result, fault)) return result;
    recover(fault);
    startWithW = true;
  }
}

bool Machine::runOnce(bool startWithW, uint32_t& result, MachineFault& fault) {
  struct Run {
    Machine& machine;
    bool startWithW;
    uint32_t& result;
  } run{*this, startWithW, result};
  auto body = [](void* context) {
    auto* r = static_cast<Run*>(context);
    r->result = r->machine.interpret(r->startWithW);
  };
  uint32_t address = 0;
  try {
    if (FaultTrap::run(memory_.base(), memory_.reservedBytes(), body, &run, address)) return true;
  } catch (const MachineFault& f) {
    fault = f;
    return false;
  }
  fault = {FaultKind::access, address};
  return false;
}

// A fault in the interactive system is reported like an error of the
// interpreter: (FAULT) gets the fault's text and prints the report (which
// touches no HERE outside the dictionary), and QUIT starts again with empty
// stacks, with HERE and TIB put back where they went astray; or, inside a
// CATCH, (FAULT) throws the fault's code. The code and the text go into
// the machine's page, which is always there. The return stack starts again
// at the innermost CATCH frame when one lies on it (its caller's frames
// above it must stay whole), else empty. An interrupt is no word's doing:
// (REPORT) prints it, without the word at HERE. Inside a callback, in a
// windowed image, or when faults come without end, the run ends.
void Machine::recover(const MachineFault& fault) {
  bool interrupt = fault.kind == FaultKind::interrupted;
  bool interactive = subsystem_ == pe::kSubsystemConsole && hostDepth_ == 0 && faultCfa_ &&
                     (interrupt || ++faultsInRow_ <= kMaxFaultsInRow);
  if (interactive) {
    try {
      uint32_t up = userPointer();
      std::string text = describe(fault);  // one short line, well inside the page
      memory_.write32(layout::kFaultCode, throwCode(fault.kind));
      memory_.write(layout::kFaultText, text.data(), static_cast<uint32_t>(text.size()));
      regs_.sp = memory_.read32(up + layout::user::s0) + 4;
      uint32_t r0 = memory_.read32(up + layout::user::r0);
      uint32_t frame = memory_.read32(up + layout::user::handler);
      uint32_t returnSize = memory_.read32(layout::kOrigin + layout::origin::returnStackSize);
      regs_.rp = frame && frame < r0 && r0 - frame < returnSize ? frame : r0;
      push(layout::kFaultText);
      push(static_cast<uint32_t>(text.size()));
      regs_.w = interrupt && reportCfa_ ? reportCfa_ : faultCfa_;
      return;
    } catch (const MachineFault&) {
      // The user area or the stacks are gone: nothing left to recover into.
    }
  }
  host_.report(describe(fault));
  throw ProcessExit{kFaultExitCode};
}

uint32_t Machine::callGuest(uint32_t address, uint32_t a1, uint32_t a2, uint32_t a3,
                            uint32_t a4) {
  CallTarget target = callTarget(memory_, address);
  if (target.kind == CallTarget::host) {
    // A host function: the arguments below the stack pointer, as CALL has them.
    Registers saved = regs_;
    uint32_t args[4] = {a1, a2, a3, a4};
    regs_.sp -= 16;
    memory_.write(regs_.sp, args, 16);
    std::optional<HostCall> c = host_.callFunction(address, regs_.sp);
    regs_ = saved;
    if (c) return c->result;
  }
  if (target.kind == CallTarget::bye) throw ProcessExit{a1};
  if (target.kind != CallTarget::callback) throw MachineFault{FaultKind::notCallable, address};
  uint32_t x = target.entry;
  if (hostDepth_ >= kMaxCallbackDepth) throw MachineFault{FaultKind::access, regs_.sp};

  // As a native call would: the arguments, the return address, then the
  // entry's frame (W, return-stack pointer, TOS, IP) below them
  // (vm/callback_frame.h).
  uint32_t frame = regs_.sp - callback::kEnd;
  uint32_t cells[callback::kCells];
  cells[callback::kSavedW / 4] = regs_.w;
  cells[callback::kSavedRp / 4] = regs_.rp;
  cells[callback::kSavedTos / 4] = regs_.tos;
  cells[callback::kSavedIp / 4] = regs_.ip;
  cells[callback::kReturnAddress / 4] = x + callback::kHostReturnMarker;
  uint32_t args[callback::kArgumentCells] = {a1, a2, a3, a4};
  std::copy(std::begin(args), std::end(args), cells + callback::kArguments / 4);
  memory_.write(frame, cells, sizeof cells);
  memory_.write32(callback::returnStack(frame), x + callback::kExitCell);
  memory_.write(callback::dataStack(frame), args + 1, callback::kStackArguments);

  Registers outer = regs_;
  uint32_t outerFrame = hostFrame_;
  ++hostDepth_;
  hostFrame_ = frame;
  regs_.rp = callback::returnStack(frame);
  regs_.sp = callback::dataStack(frame);
  regs_.tos = a1;
  regs_.ip = address + 5;
  struct Restore {
    Machine& m;
    Registers outer;
    uint32_t frame;
    ~Restore() {
      --m.hostDepth_;
      m.hostFrame_ = frame;
      m.regs_ = outer;
    }
  } restore{*this, outer, outerFrame};
  return runGuarded(false);
}

}  // namespace tarn
