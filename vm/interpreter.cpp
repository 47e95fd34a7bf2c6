// The inner interpreter: NEXT and every routine, in one function.
//
// The registers live in locals (IP, W, SP, RP, TOS, and the code address A of
// the routine being run); the memory base is a local too, so that stores do
// not make the compiler reload it. Dispatch is by computed goto on the
// number the decoded form keeps for the cell (vm/decoded_code.h), else on the
// routine number of the instruction that the code field names. Guest memory
// is accessed unchecked: the address space is a reservation in which every
// unmapped page faults (vm/guest_memory.h). Routines that talk to the host
// store the registers into regs_ first and reload them afterwards.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <optional>

#include "vm/call_target.h"
#include "vm/callback_frame.h"
#include "vm/dictionary_header.h"
#include "vm/fused_routines.h"
#include "vm/image_layout.h"
#include "vm/machine.h"
#include "vm/routines.h"

namespace tarn {

namespace {
TARN_ALWAYS_INLINE uint32_t rotr16(uint32_t v) { return (v >> 16) | (v << 16); }

// A register that holds a guest address: 32 bits kept zero-extended in a
// 64-bit host register. Every change wraps at 32 bits, so the register can
// index guest memory as it stands, without a zero-extension at each use.
class GuestReg {
 public:
  TARN_ALWAYS_INLINE GuestReg(uint32_t v) : v_(v) {}
  TARN_ALWAYS_INLINE GuestReg& operator=(uint32_t v) {
    v_ = v;
    return *this;
  }
  TARN_ALWAYS_INLINE GuestReg& operator+=(uint32_t d) {
    v_ = static_cast<uint32_t>(v_ + d);
    return *this;
  }
  TARN_ALWAYS_INLINE GuestReg& operator-=(uint32_t d) {
    v_ = static_cast<uint32_t>(v_ - d);
    return *this;
  }
  TARN_ALWAYS_INLINE operator uint32_t() const { return static_cast<uint32_t>(v_); }
  TARN_ALWAYS_INLINE uint64_t index() const { return v_; }

 private:
  uint64_t v_;
};

TARN_ALWAYS_INLINE uint32_t ld32(uint8_t* m, GuestReg r) {
  uint32_t v;
  std::memcpy(&v, m + r.index(), 4);
  return v;
}
TARN_ALWAYS_INLINE void st32(uint8_t* m, GuestReg r, uint32_t v) { std::memcpy(m + r.index(), &v, 4); }
// A register plus a small constant offset: past the top of the address space
// it lands in the reservation's guard, which faults like any unmapped page.
TARN_ALWAYS_INLINE uint32_t ld32(uint8_t* m, GuestReg r, uint32_t offset) {
  uint32_t v;
  std::memcpy(&v, m + r.index() + offset, 4);
  return v;
}
TARN_ALWAYS_INLINE void st32(uint8_t* m, GuestReg r, uint32_t offset, uint32_t v) {
  std::memcpy(m + r.index() + offset, &v, 4);
}

// (hi:lo) / d with hi < d, so that the quotient fits in 32 bits.
TARN_ALWAYS_INLINE void divide64by32(uint32_t hi, uint32_t lo, uint32_t d, uint32_t& q, uint32_t& r) {
#if defined(__x86_64__) || defined(__i386__)
  asm("divl %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
#else
  uint64_t n = (uint64_t{hi} << 32) | lo;
  q = static_cast<uint32_t>(n / d);
  r = static_cast<uint32_t>(n % d);
#endif
}

// What (FIND) leaves: found, with the parameter-field address and the whole
// count byte, or not found.
struct Found {
  bool found;
  uint32_t pfa, count;
};

// (FIND)'s search: the walk down the chain from nfa for the counted string
// at str, which the index answers where it can (vm/dictionary_index.h);
// where it cannot, the walk goes on and asks it again at the header it
// names. The walk reads memory unchecked and faults where it always has.
Found findWord(uint8_t* m, DictionaryIndex& index, uint32_t str, uint32_t nfa) {
  uint32_t up = ld32(m, layout::kOrigin + layout::origin::userPointer);
  uint32_t len = ld8(m, str), width = ld8(m, up + layout::user::width);
  uint32_t l = len < width ? len : width;
  bool ask = index.enabled();
  uint32_t resume = nfa;
  for (;;) {
    if (ask && nfa == resume) {
      DictionaryIndex::Answer answer = index.find(str, l, nfa, up);
      if (answer.kind == DictionaryIndex::Answer::found) return {true, answer.pfa, answer.count};
      if (answer.kind == DictionaryIndex::Answer::absent) return {false, 0, 0};
      resume = answer.resume;
      ask = resume != 0;
    }
    uint32_t count = ld8(m, nfa);
    uint32_t p = nfa + 1;
    if ((count & header::kCompared) == (l & header::kCompared)) {
      uint32_t k = 1;
      for (;;) {
        uint32_t hc = ld8(m, nfa + k);
        if ((hc ^ ld8(m, str + k)) & header::kCharacter) {
          p = nfa + k;
          break;
        }
        if (hc & header::kMark) return {true, nfa + k + header::kParameterFieldAfterName, count};
        ++k;
      }
    }
    while (!(ld8(m, p) & header::kMark)) ++p;
    nfa = ld32(m, p + header::kLinkAfterName);
    if (nfa == 0) return {false, 0, 0};
  }
}

// (FIND) ( addr nfa -- pfa b 1 | 0 ) on the stored registers, out of line
// like a host routine, so that it takes none of the inner interpreter's
// registers.
[[gnu::noinline]] void parenFind(uint8_t* m, DictionaryIndex& index, Registers& r) {
  Found f = findWord(m, index, ld32(m, r.sp), r.tos);
  if (f.found) {
    st32(m, r.sp, f.pfa);
    r.sp -= 4;
    st32(m, r.sp, f.count);
    r.tos = 1;
  } else {
    r.sp += 4;
    r.tos = 0;
  }
}

}  // namespace

namespace {

// The routines the dispatch tables hold, and where an interrupt sends every
// entry of the tables that the running machine jumps through (running: the
// page before its decoded form's numbers, vm/decoded_code.h). The first
// table is indexed by the routine number of an instruction, the second by
// the number the decoded form keeps for a cell: a routine's, a fused
// routine's, 0 for a cell to decode, or kOrdinary. One for the process: the
// label addresses are the function's own.
struct Dispatch {
  static constexpr unsigned kDecoded = kRoutineNumbers;
  static constexpr unsigned kEntries = 2 * kRoutineNumbers;
  static_assert(kEntries * sizeof(void*) <= DecodedCode::kTableBytes);
  void* routines[kEntries];
  void* interrupt;
  std::atomic<void**> running;
  std::atomic<bool> ready;
};

Dispatch& dispatch() {
  static Dispatch d;  // constant-initialized: safe to reach from a signal handler
  return d;
}

}  // namespace

// Every entry of the live table to the interrupt: the next dispatch stops the
// run, whatever routine it was for; nothing on the way of a routine changes.
void Machine::interrupt() noexcept {
  Dispatch& d = dispatch();
  void** live = d.running.load(std::memory_order_acquire);
  if (!live) return;
  for (unsigned i = 0; i < Dispatch::kEntries; ++i) live[i] = d.interrupt;
}

bool Machine::interruptPending() noexcept {
  Dispatch& d = dispatch();
  void** live = d.running.load(std::memory_order_acquire);
  return live && live[0] == d.interrupt;
}

void Machine::leaveTables() noexcept {
  void** mine = decoded_.tables();
  dispatch().running.compare_exchange_strong(mine, nullptr);
}

// The function starts on a page of its own, so that where its routines lie
// relative to the processor's caches and branch prediction depends on this
// file alone, not on the size of the code linked before it (the same
// routines ran up to a fifth slower after unrelated changes elsewhere moved
// them).
[[gnu::aligned(4096)]] uint32_t Machine::interpret(bool startWithW) {
  // Indexed by the routine number of an instruction. Numbers stay below
  // 0x100: the dispatch rotates the instruction so that one subtraction of
  // the tag and one comparison find both a wrong tag and a number past the
  // table, and the table is 2 KB that a start fills at once (a table for
  // every 16-bit number would be 128 fresh pages to fault in).
  Dispatch& d = dispatch();
  if (!d.ready.load(std::memory_order_acquire)) {
    for (auto& t : d.routines) t = &&bad_instruction;
#define TARN_ROUTINE_LABEL(number, id, name) \
  d.routines[number] = d.routines[Dispatch::kDecoded + number] = &&r_##id;
    TARN_ROUTINES(TARN_ROUTINE_LABEL)
#undef TARN_ROUTINE_LABEL
#define TARN_FUSED_LABEL(number, id, first, second) d.routines[Dispatch::kDecoded + number] = &&f_##id;
    TARN_FUSED(TARN_FUSED_LABEL)
#undef TARN_FUSED_LABEL
    d.routines[Dispatch::kDecoded] = &&decode;
    d.routines[Dispatch::kDecoded + fused::kOrdinary] = &&ordinary_dispatch;
    d.interrupt = &&interrupted;
    d.ready.store(true, std::memory_order_release);
  }
  // This machine's tables, filled at its first run; an interrupt that came
  // while it was out of the interpreter has left them pointing at it.
  void** const live = decoded_.tables();
  if (!tablesFilled_) {
    std::copy(std::begin(d.routines), std::end(d.routines), live);
    tablesFilled_ = true;
  }
  d.running.store(live, std::memory_order_release);

  uint8_t* const m = memory_.base();
  // The decoded form's numbers, by byte address, and the tables in the page
  // before them: one register for both.
  const uint8_t* decoded = decoded_.numbers();
  asm("" : "+r"(decoded));
#define TABLES() reinterpret_cast<void* const*>(decoded - DecodedCode::kTableBytes)
  GuestReg ip = regs_.ip, w = regs_.w, sp = regs_.sp, rp = regs_.rp;
  uint32_t tos = regs_.tos;
  uint32_t a = 0;  // the running routine's instruction, for the few that need it
  uint32_t t, u, v;
  uint32_t callbackX = 0, body = 0;
  CallTarget target;

#define SYNC() (regs_ = Registers{ip, w, sp, rp, tos})
#define RELOAD() (ip = regs_.ip, w = regs_.w, sp = regs_.sp, rp = regs_.rp, tos = regs_.tos)
#define DISPATCH()                                                          \
  do {                                                                      \
    uint32_t r_ = rotr16(ld32(m, ld32(m, w))) - (kInstructionTag << 16);  \
    if (r_ >= kRoutineNumbers) goto bad_instruction;                      \
    goto* TABLES()[r_];                                                     \
  } while (0)
  // The routine comes from the number the decoded form keeps for IP. Its
  // load is made to wait for the cell's: where IP names no guest memory the
  // cell's load faults first, as a guest fault, before the numbers (which
  // are readable only where guest memory is) are touched.
#define NEXT()                                                    \
  do {                                                            \
    w = ld32(m, ip);                                              \
    uint64_t at_ = ip.index();                                    \
    asm("" : "+r"(at_) : "r"(static_cast<uint32_t>(w)));         \
    ip += 4;                                                      \
    goto* TABLES()[Dispatch::kDecoded + decoded[at_]];            \
  } while (0)
  // After a routine sets a stack pointer anew: decoding pauses while one
  // could reach .text.
#define STACKS_SET() decoded_.stacksAt(sp, rp)
  // After a store of n bytes at a (n at most 8).
#define STORED(a, n) decoded_.stored((a), (n))
  // The address of the user variable whose code field W is.
#define USER_VARIABLE() (ld32(m, layout::kOrigin + layout::origin::userPointer) + ld32(m, w, 4))
#define PUSH(x)            \
  do {                     \
    uint32_t x_ = (x);     \
    sp -= 4;               \
    st32(m, sp, tos);      \
    tos = x_;              \
  } while (0)
#define DROP1() (tos = ld32(m, sp), sp += 4)
#define SECOND() ld32(m, sp)
#define THIRD() ld32(m, sp, 4)
#define RPUSH(x)        \
  do {                  \
    rp -= 4;            \
    st32(m, rp, (x));   \
  } while (0)
#define HOST(call) \
  do {             \
    SYNC();        \
    call;          \
    RELOAD();      \
    NEXT();        \
  } while (0)
#define FAULT(kind, where) \
  do {                     \
    SYNC();                \
    throw MachineFault{FaultKind::kind, (where)}; \
  } while (0)

  STACKS_SET();
  if (startWithW) DISPATCH();
  NEXT();

ordinary_dispatch:
  DISPATCH();
decode:
  // The cell at IP - 4, first run since it was written (or since every
  // decoding was dropped).
  t = decoded_.decode(ip - 4);
  goto* TABLES()[Dispatch::kDecoded + t];

  // ---- start-up and code-field routines ---------------------------------
r_startup:
  goto bad_instruction;
r_docol:
  RPUSH(ip);
  ip = w + 4;
  NEXT();
r_docon:
  PUSH(ld32(m, w, 4));
  NEXT();
r_dovar:
  PUSH(w + 4);
  NEXT();
r_douser:
  PUSH(USER_VARIABLE());
  NEXT();
r_dodoes:
  RPUSH(ip);
  ip = ld32(m, w, 4);
  PUSH(w + 8);
  NEXT();
r_dokernel32:
  // The first argument goes to the machine stack; bind the function if the
  // stamp is stale, then call it like CALL does.
  sp -= 4;
  st32(m, sp, tos);
  SYNC();
  t = bindKernel32(w + 4, sp);
  goto native_call;
r_docallthread:
  // A CALL: word run by threaded code: the native call at its parameter
  // field, with TOS as the first argument.
  sp -= 4;
  st32(m, sp, tos);
  t = w + 4;
  goto native_call;
r_callback_entry:
r_callback_resume:
r_host_return:
  goto bad_instruction;
r_callback_exit: {
  // W is the exit word's code field in the callback block at X; RP is back
  // at the frame (vm/callback_frame.h).
  uint32_t x = ld32(m, w) - callback::kExitCode;
  uint32_t result = tos;
  uint32_t frame = rp;
  uint32_t ret = ld32(m, frame + callback::kReturnAddress);
  w = ld32(m, frame + callback::kSavedW);
  rp = ld32(m, frame + callback::kSavedRp);
  tos = ld32(m, frame + callback::kSavedTos);
  ip = ld32(m, frame + callback::kSavedIp);
  sp = frame + callback::kEnd;
  STACKS_SET();
  if (ret == x + callback::kResumeMarker) {
    tos = result;
    NEXT();
  }
  if (ret == x + callback::kHostReturnMarker && hostDepth_ > 0 && frame == hostFrame_) {
    SYNC();
    return result;
  }
  FAULT(callbackReturn, frame);
}
r_save_image:
  SYNC();
  if (!host_.saveImage()) {
    // The image could not be written: ERROR 9, with the file name at HERE.
    RELOAD();
    PUSH(9);
    w = errorCfa_;
    if (!w) goto bad_instruction;
    DISPATCH();
  }
  RELOAD();
  ip = ld32(m, rp);
  rp += 4;
  NEXT();

  // ---- calls into native code ---------------------------------------------
native_call:
  // t: the function; its arguments from [sp] up, the first at [sp].
  target = callTarget(memory_, t);
  if (target.kind == CallTarget::host) {
    SYNC();
    std::optional<HostCall> c = host_.callFunction(t, sp);
    if (!c) FAULT(notCallable, t);
    sp += 4u * c->argc;
    tos = c->result;
    NEXT();
  }
  if (target.kind == CallTarget::callback) {
    callbackX = target.entry;
    sp -= 4;
    st32(m, sp, callbackX + callback::kResumeMarker);
    body = t + 5;
    goto enter_callback;
  }
  if (target.kind == CallTarget::bye) {
    SYNC();
    throw ProcessExit{ld32(m, sp)};
  }
  FAULT(notCallable, t);

enter_callback: {
  // [sp] return address, then the four arguments. The frame below them keeps
  // W, the return-stack pointer, TOS and IP; below it lie a return stack
  // whose one entry is the exit cell and, lower, the data stack
  // (vm/callback_frame.h).
  uint32_t frame = sp - callback::kReturnAddress;
  st32(m, frame + callback::kSavedW, w);
  st32(m, frame + callback::kSavedRp, rp);
  st32(m, frame + callback::kSavedTos, tos);
  st32(m, frame + callback::kSavedIp, ip);
  rp = callback::returnStack(frame);
  st32(m, rp, callbackX + callback::kExitCell);
  tos = ld32(m, frame + callback::kArguments);
  t = ld32(m, frame + callback::kArguments + 4);
  u = ld32(m, frame + callback::kArguments + 8);
  v = ld32(m, frame + callback::kArguments + 12);
  sp = callback::dataStack(frame);
  st32(m, sp, t);
  st32(m, sp, 4, u);
  st32(m, sp + 8, v);
  STACKS_SET();
  ip = body;
  NEXT();
}

  // ---- inner interpreter ---------------------------------------------------
r_noop:  // NOOP
  NEXT();
r_semis:  // ;S
  ip = ld32(m, rp);
  rp += 4;
  NEXT();
r_execute:  // EXECUTE
  w = tos;
  DROP1();
  DISPATCH();
r_call:  // CALL
  t = tos;
  goto native_call;
r_lit:  // LIT
  PUSH(ld32(m, ip));
  ip += 4;
  NEXT();
r_branch:  // BRANCH
  ip += ld32(m, ip);
  NEXT();
  // The branching routines end each way in a dispatch of its own: a join
  // of the two ways would be a label that one of them falls through to,
  // and the routines' alignment pads such a label with instructions run on
  // that way.
r_zerobranch:  // 0BRANCH
  t = tos;
  DROP1();
  if (t) {
    ip += 4;
    NEXT();
  }
  ip += ld32(m, ip);
  NEXT();
  // LOOP_STEP(step): the index moved by step; back while index - limit and
  // the step differ in sign (the limit not reached), the common way, which
  // the compiler is told so that it stays in line; else on past the loop.
#define LOOP_STEP(step)                                                       \
  do {                                                                        \
    u = ld32(m, rp) + (step);                                                 \
    st32(m, rp, u);                                                           \
    if (__builtin_expect(((u - ld32(m, rp, 4)) ^ (step)) & 0x80000000u, 1)) { \
      ip += ld32(m, ip);                                                      \
      NEXT();                                                                 \
    }                                                                         \
    rp += 8;                                                                  \
    ip += 4;                                                                  \
    NEXT();                                                                   \
  } while (0)
r_parenloop:  // (LOOP)
  LOOP_STEP(1u);
r_parenplusloop:  // (+LOOP)
  t = tos;
  DROP1();
  LOOP_STEP(t);
#undef LOOP_STEP
  // The loops of the standard's rule: back until the index crosses from
  // limit - 1 to limit, either way, index - limit changing sign unlike
  // a wrap of the index past the far end.
r_parencrossdashloop:  // (CROSS-LOOP)
  u = ld32(m, rp) + 1;
  st32(m, rp, u);
  if (__builtin_expect(u != ld32(m, rp, 4), 1)) {
    ip += ld32(m, ip);
    NEXT();
  }
  rp += 8;
  ip += 4;
  NEXT();
r_parencrossplusloop: {  // (CROSS+LOOP)
  uint32_t before = ld32(m, rp) - ld32(m, rp, 4), step = tos;
  DROP1();
  st32(m, rp, ld32(m, rp) + step);
  if (__builtin_expect(!((before ^ (before + step)) & (before ^ step) & 0x80000000u), 1)) {
    ip += ld32(m, ip);
    NEXT();
  }
  rp += 8;
  ip += 4;
  NEXT();
}
r_parenof:  // (OF)
  t = SECOND();
  if (t == tos) {
    tos = THIRD();
    sp += 8;
    ip += 4;
  } else {
    tos = t;
    sp += 4;
    ip += ld32(m, ip);
  }
  NEXT();
r_parendo:  // (DO)
  RPUSH(SECOND());
  RPUSH(tos);
  tos = THIRD();
  sp += 8;
  NEXT();
r_parenquestiondo:  // (?DO)
  // ( limit start -- ): past the loop, by the offset in the next cell, when
  // the two are equal; else (DO)
  if (tos == SECOND()) {
    tos = THIRD();
    sp += 8;
    ip += ld32(m, ip);
    NEXT();
  }
  RPUSH(SECOND());
  RPUSH(tos);
  tos = THIRD();
  sp += 8;
  ip += 4;
  NEXT();
r_parenunloop:  // (UNLOOP)
  // The one routine that moves a stack pointer without touching the stack.
  rp += 8;
  STACKS_SET();
  NEXT();
r_i:  // I
r_r:  // R
  PUSH(ld32(m, rp));
  NEXT();
r_j:  // J
  PUSH(ld32(m, rp, 8));
  NEXT();
r_leave:  // LEAVE
  st32(m, rp, 4, ld32(m, rp));
  NEXT();

  // ---- stack ------------------------------------------------------------------
r_dup:  // DUP
  PUSH(tos);
  NEXT();
r_dashdup:  // -DUP
  if (tos) PUSH(tos);
  NEXT();
r_drop:  // DROP
  DROP1();
  NEXT();
r_over:  // OVER
  PUSH(SECOND());
  NEXT();
r_swap:  // SWAP
  t = SECOND();
  st32(m, sp, tos);
  tos = t;
  NEXT();
r_rot:  // ROT
  t = THIRD();
  st32(m, sp, 4, SECOND());
  st32(m, sp, tos);
  tos = t;
  NEXT();
r_twodup:  // 2DUP
  t = SECOND();
  sp -= 8;
  st32(m, sp, 4, tos);
  st32(m, sp, t);
  NEXT();
r_tor:  // >R
  RPUSH(tos);
  DROP1();
  NEXT();
r_rfrom:  // R>
  t = ld32(m, rp);
  rp += 4;
  PUSH(t);
  NEXT();
r_spfetch:  // SP@
  sp -= 4;
  st32(m, sp, tos);
  tos = sp;
  NEXT();
r_spstore:  // SP!
  sp = ld32(m, ld32(m, layout::kOrigin + layout::origin::userPointer) + layout::user::s0) + 4;
  STACKS_SET();
  NEXT();
r_parenspstore:  // (SP!)
  // ( addr -- ): the data stack as it was when SP@ gave addr
  sp = tos + 4;
  tos = ld32(m, tos);
  STACKS_SET();
  NEXT();
r_parenrpstore:  // (RP!)
  rp = tos;
  DROP1();
  STACKS_SET();
  NEXT();
r_rpfetch:  // RP@
  PUSH(rp);
  NEXT();
r_rpstore:  // RP!
  rp = ld32(m, ld32(m, layout::kOrigin + layout::origin::userPointer) + layout::user::r0);
  STACKS_SET();
  NEXT();

  // ---- memory ----------------------------------------------------------------
r_fetch:  // @
  tos = ld32(m, tos);
  NEXT();
r_wfetch:  // W@
  tos = ld16(m, tos);
  NEXT();
r_cfetch:  // C@
  tos = ld8(m, tos);
  NEXT();
r_store:  // !
  st32(m, tos, SECOND());
  STORED(tos, 4);
  tos = THIRD();
  sp += 8;
  NEXT();
r_wstore:  // W!
  st16(m, tos, SECOND());
  STORED(tos, 2);
  tos = THIRD();
  sp += 8;
  NEXT();
r_cstore:  // C!
  st8(m, tos, SECOND());
  STORED(tos, 1);
  tos = THIRD();
  sp += 8;
  NEXT();
r_twofetch:  // 2@
  t = ld32(m, tos);
  tos = ld32(m, tos + 4);
  PUSH(t);
  NEXT();
r_twostore:  // 2!
  st32(m, tos, SECOND());
  st32(m, tos + 4, THIRD());
  STORED(tos, 8);
  tos = ld32(m, sp, 8);
  sp += 12;
  NEXT();
r_plusstore:  // +!
  st32(m, tos, ld32(m, tos) + SECOND());
  STORED(tos, 4);
  tos = THIRD();
  sp += 8;
  NEXT();
r_toggle:  // TOGGLE
  t = SECOND();
  st8(m, t, ld8(m, t) ^ tos);
  STORED(t, 1);
  tos = THIRD();
  sp += 8;
  NEXT();

  // ---- arithmetic and logic -----------------------------------------------------
r_plus:  // +
  tos += SECOND();
  sp += 4;
  NEXT();
r_dash:  // -
  tos = SECOND() - tos;
  sp += 4;
  NEXT();
r_minus:  // MINUS
  tos = 0u - tos;
  NEXT();
r_plusdash:  // +-
  t = tos;
  DROP1();
  if (static_cast<int32_t>(t) < 0) tos = 0u - tos;
  NEXT();
r_abs:  // ABS
  if (static_cast<int32_t>(tos) < 0) tos = 0u - tos;
  NEXT();
r_oneplus:  // 1+
  tos += 1;
  NEXT();
r_twoplus:  // 2+
  tos += 2;
  NEXT();
r_cellplus:  // CELL+
  tos += 4;
  NEXT();
r_onedash:  // 1-
  tos -= 1;
  NEXT();
r_twodash:  // 2-
  tos -= 2;
  NEXT();
r_celldash:  // CELL-
  tos -= 4;
  NEXT();
r_or_:  // OR
  tos |= SECOND();
  sp += 4;
  NEXT();
r_and_:  // AND
  tos &= SECOND();
  sp += 4;
  NEXT();
r_xor_:  // XOR
  tos ^= SECOND();
  sp += 4;
  NEXT();
r_dplus: {  // D+
  uint64_t d2 = (uint64_t{tos} << 32) | SECOND();
  uint64_t d1 = (uint64_t{THIRD()} << 32) | ld32(m, sp, 8);
  uint64_t s = d1 + d2;
  sp += 8;
  st32(m, sp, static_cast<uint32_t>(s));
  tos = static_cast<uint32_t>(s >> 32);
  NEXT();
}
r_dminus: {  // DMINUS
  uint64_t d = (uint64_t{tos} << 32) | SECOND();
  d = 0 - d;
  st32(m, sp, static_cast<uint32_t>(d));
  tos = static_cast<uint32_t>(d >> 32);
  NEXT();
}
r_dplusdash:  // D+-
  t = tos;
  DROP1();
  if (static_cast<int32_t>(t) < 0) goto r_dminus;
  NEXT();
r_dabs:  // DABS
  if (static_cast<int32_t>(tos) < 0) goto r_dminus;
  NEXT();
r_star:  // *
  tos *= SECOND();
  sp += 4;
  NEXT();
r_mstar: {  // M*
  int64_t p = int64_t{static_cast<int32_t>(SECOND())} * static_cast<int32_t>(tos);
  st32(m, sp, static_cast<uint32_t>(p));
  tos = static_cast<uint32_t>(static_cast<uint64_t>(p) >> 32);
  NEXT();
}
r_ustar: {  // U*
  uint64_t p = uint64_t{SECOND()} * tos;
  st32(m, sp, static_cast<uint32_t>(p));
  tos = static_cast<uint32_t>(p >> 32);
  NEXT();
}
#define DIVIDE(result)                                            \
  do {                                                            \
    int32_t d = static_cast<int32_t>(tos), n = static_cast<int32_t>(SECOND()); \
    if (d == 0) FAULT(divideByZero, ip - 4);                      \
    if (d == -1 && n == INT32_MIN) FAULT(divideOverflow, ip - 4); \
    uint32_t q = static_cast<uint32_t>(n / d), r = static_cast<uint32_t>(n % d); \
    result;                                                       \
  } while (0)
r_slash:  // /
  DIVIDE((tos = q, sp += 4, (void)r));
  NEXT();
r_mod:  // MOD
  DIVIDE((tos = r, sp += 4, (void)q));
  NEXT();
r_slashmod:  // /MOD
  DIVIDE((st32(m, sp, r), tos = q));
  NEXT();
#undef DIVIDE
r_mslash: {  // M/
  int32_t d = static_cast<int32_t>(tos);
  int64_t n = static_cast<int64_t>((uint64_t{SECOND()} << 32) | THIRD());
  if (d == 0) FAULT(divideByZero, ip - 4);
  if (d == -1 && n == INT64_MIN) FAULT(divideOverflow, ip - 4);
  int64_t q = n / d, r = n % d;
  if (q < INT32_MIN || q > INT32_MAX) FAULT(divideOverflow, ip - 4);
  sp += 4;
  st32(m, sp, static_cast<uint32_t>(r));
  tos = static_cast<uint32_t>(q);
  NEXT();
}
  // U/ ( ud u -- rem quot ), faulting at the cell before IP. The quotient
  // fits in 32 bits exactly when the high cell is below the divisor: then
  // one 64-by-32-bit division gives it.
#define USLASH()                                    \
  do {                                              \
    uint32_t hi = SECOND(), lo = THIRD();           \
    if (tos == 0) FAULT(divideByZero, ip - 4);      \
    if (hi >= tos) FAULT(divideOverflow, ip - 4);   \
    uint32_t q, r;                                  \
    divide64by32(hi, lo, tos, q, r);                \
    sp += 4;                                        \
    st32(m, sp, r);                                 \
    tos = q;                                        \
  } while (0)
r_uslash:  // U/
  USLASH();
  NEXT();
#define STARSLASH(result)                                          \
  do {                                                             \
    int32_t d = static_cast<int32_t>(tos);                         \
    int64_t p = int64_t{static_cast<int32_t>(THIRD())} * static_cast<int32_t>(SECOND()); \
    if (d == 0) FAULT(divideByZero, ip - 4);                       \
    int64_t q = p / d, r = p % d;                                  \
    if (q < INT32_MIN || q > INT32_MAX) FAULT(divideOverflow, ip - 4); \
    result;                                                        \
  } while (0)
r_starslash:  // */
  STARSLASH((sp += 8, tos = static_cast<uint32_t>(q), (void)r));
  NEXT();
r_starslashmod:  // */MOD
  STARSLASH((sp += 4, st32(m, sp, static_cast<uint32_t>(r)), tos = static_cast<uint32_t>(q)));
  NEXT();
#undef STARSLASH
r_stod:  // S->D
  PUSH(static_cast<int32_t>(tos) < 0 ? 0xFFFFFFFFu : 0u);
  NEXT();

  // ---- constants -----------------------------------------------------------------
r_bl:  // BL
  PUSH(32);
  NEXT();
r_cell:  // CELL
  PUSH(4);
  NEXT();
r_zero:  // 0
  PUSH(0);
  NEXT();
r_one:  // 1
  PUSH(1);
  NEXT();
r_two:  // 2
  PUSH(2);
  NEXT();
r_three:  // 3
  PUSH(3);
  NEXT();
r_cslashl:  // C/L
  PUSH(128);
  NEXT();

  // ---- comparison ------------------------------------------------------------------
r_less:  // <
  tos = static_cast<int32_t>(SECOND()) < static_cast<int32_t>(tos);
  sp += 4;
  NEXT();
r_greater:  // >
  tos = static_cast<int32_t>(SECOND()) > static_cast<int32_t>(tos);
  sp += 4;
  NEXT();
r_uless:  // U<
  tos = SECOND() < tos;
  sp += 4;
  NEXT();
r_equal:  // =
  tos = SECOND() == tos;
  sp += 4;
  NEXT();
r_zeroequal:  // 0=
  tos = tos == 0;
  NEXT();
r_zeroless:  // 0<
  tos = tos >> 31;
  NEXT();
r_min:  // MIN
  t = SECOND();
  if (static_cast<int32_t>(t) < static_cast<int32_t>(tos)) tos = t;
  sp += 4;
  NEXT();
r_max:  // MAX
  t = SECOND();
  if (static_cast<int32_t>(t) > static_cast<int32_t>(tos)) tos = t;
  sp += 4;
  NEXT();

  // ---- byte blocks, text and the dictionary ---------------------------------------
r_count:  // COUNT
  t = ld8(m, tos);
  tos += 1;
  PUSH(t);
  NEXT();
r_fill:  // FILL
  v = tos;
  goto fill_block;
r_erase:  // ERASE
  PUSH(0);
  v = 0;
  goto fill_block;
r_blanks:  // BLANKS
  PUSH(32);
  v = 32;
fill_block:
  // ( addr n c ): n bytes of c from addr, nothing for n <= 0.
  t = THIRD();
  u = SECOND();
  if (static_cast<int32_t>(u) > 0) {
    if (memory_.writable(t, u)) {
      std::memset(m + t, static_cast<int>(v & 0xFF), u);
    } else {
      for (uint32_t k = 0; k < u; ++k) st8(m, t + k, v);
    }
    decoded_.written(t, u);
  }
  tos = ld32(m, sp, 8);
  sp += 12;
  NEXT();
r_cmove: {  // CMOVE
  // ( from to n ): whole cells first, each read before it is written, then bytes.
  uint32_t from = THIRD(), to = SECOND(), n = tos;
  uint32_t k = 0;
  for (; k + 4 <= n; k += 4) st32(m, to + k, ld32(m, from + k));
  for (; k < n; ++k) st8(m, to + k, ld8(m, from + k));
  decoded_.written(to, n);
  tos = ld32(m, sp, 8);
  sp += 12;
  NEXT();
}
r_dashtrailing:  // -TRAILING
  t = SECOND();
  while (tos && ld8(m, t + tos - 1) == 32) --tos;
  NEXT();
r_enclose: {  // ENCLOSE
  // ( addr c -- addr n1 n2 n3 )
  uint32_t base = SECOND(), c = tos & 0xFF, k = 0;
  while (ld8(m, base + k) == c) ++k;
  uint32_t n1 = k, n2, n3;
  if (ld8(m, base + k) == 0) {
    n2 = k + 1;
    n3 = k;
  } else {
    for (;;) {
      uint32_t b = ld8(m, base + k);
      if (b == c) {
        n2 = k;
        n3 = k + 1;
        break;
      }
      if (b == 0) {
        n2 = n3 = k;
        break;
      }
      ++k;
    }
  }
  sp -= 8;
  st32(m, sp, 4, n1);
  st32(m, sp, n2);
  tos = n3;
  NEXT();
}
r_digit: {  // DIGIT
  // ( c base -- n 1 | 0 )
  uint32_t c = SECOND() & 0xFF, value;
  bool ok = true;
  if (c < 48) {
    ok = false;
    value = 0;
  } else if (c <= 57) {
    value = c - 48;
  } else if (c <= 64) {
    ok = false;
    value = 0;
  } else {
    value = c - 55;
  }
  if (ok && (value & 0xFF) <= ((tos - 1) & 0xFF)) {
    st32(m, sp, value);
    tos = 1;
  } else {
    sp += 4;
    tos = 0;
  }
  NEXT();
}
r_parenfind:  // (FIND)
  // ( addr nfa -- pfa b 1 | 0 ), on the stored registers like a host routine
  SYNC();
  parenFind(m, dictionary_, regs_);
  RELOAD();
  NEXT();
r_traverse:  // TRAVERSE
  t = SECOND();
  do {
    t += tos;
  } while (!(ld8(m, t) & header::kMark));
  sp += 4;
  tos = t;
  NEXT();
r_plusorigin:  // +ORIGIN
  tos += layout::kOrigin;
  NEXT();
r_message:  // MESSAGE
  // ( n -- ): message n through the threaded tail COUNT TYPE SPACE ;S laid
  // down after this instruction; the ;S cell is cell 0 of the address table.
  t = tos;
  if (t == 0) {
    DROP1();
    NEXT();
  }
  if (t > 9) t = 9;
  a = ld32(m, w);
  tos = ld32(m, a + 16 + 4 * t);
  RPUSH(ip);
  ip = a + 4;
  NEXT();

  // ---- console -----------------------------------------------------------------
r_ekey:  // EKEY
  HOST(u = host_.ekey(); faultsInRow_ = 0; push(u));
r_parentyped:  // (TYPED)
  HOST(host_.typedRun());
r_questionterminal:  // ?TERMINAL
  HOST(host_.qterminal());
r_emit:  // EMIT
  HOST(host_.emit());
r_type:  // TYPE
  HOST(host_.type());

  // ---- files, command line and exit -----------------------------------------------
r_file:  // FILE
  HOST(host_.fileOpen());
r_read:  // READ
  HOST(host_.fileRead());
r_write:  // WRITE
  HOST(host_.fileWrite());
r_close:  // CLOSE
  HOST(host_.fileClose());
r_size:  // SIZE
  HOST(host_.fileSize());
r_seek:  // SEEK
  HOST(host_.fileSeek());
r_rewrite:  // REWRITE
  HOST(host_.fileRewrite());
r_commit:  // COMMIT
  HOST(host_.fileCommit());
r_lock:  // LOCK
  HOST(host_.fileLock());
r_stamp:  // STAMP
  HOST(host_.fileStamp());
r_cmddashline:  // CMD-LINE
  HOST(host_.cmdLine());
r_opendashsource:  // OPEN-SOURCE
  HOST(host_.sourceOpen());
r_sourcedashline:  // SOURCE-LINE
  HOST(host_.sourceLine());
r_parenwhere:  // (WHERE)
  HOST(host_.sourceWhere());
r_closedashsources:  // CLOSE-SOURCES
  HOST(host_.sourceCloseAll());
r_parensourcedashdepth:  // (SOURCE-DEPTH)
  HOST(host_.sourceDepth());
r_parenclosedashsourcesdashto:  // (CLOSE-SOURCES-TO)
  HOST(host_.sourceCloseTo());
r_bye:  // BYE
  SYNC();
  throw ProcessExit{tos};

  // ---- the application's primitives -------------------------------------------------
r_twodrop:  // 2DROP
  tos = THIRD();
  sp += 8;
  NEXT();
r_zerostore:  // 0!
  st32(m, tos, 0);
  STORED(tos, 4);
  DROP1();
  NEXT();
r_oneplusstore:  // 1+!
  st32(m, tos, ld32(m, tos) + 1);
  STORED(tos, 4);
  DROP1();
  NEXT();

  // ---- fused routines (vm/fused_routines.h) ---------------------------------
  // IP is past the first cell; each leaves the stacks, and the cell below
  // the data stack that a push and a pop between them wrote, as the two
  // routines would.
#define LITERAL() ld32(m, ip)
#define BELOW(x) st32(m, static_cast<uint32_t>(sp - 4u), (x))
  // The colon definition that the cell at `cell` names called, as docol
  // calls it (its code field in W), to come back after that cell.
#define CALL_CELL(cell)         \
  do {                          \
    uint32_t at_ = (cell);      \
    w = ld32(m, at_);           \
    RPUSH(at_ + 4);             \
    ip = w + 4;                 \
    NEXT();                     \
  } while (0)
  // 0BRANCH in the cell at IP, its offset in the next, on flag f.
#define ZEROBRANCH(f)        \
  do {                       \
    if (f) {                 \
      ip += 8;               \
      NEXT();                \
    }                        \
    ip += 4;                 \
    ip += ld32(m, ip);       \
    NEXT();                  \
  } while (0)
  // LIT, then an operation of two cells on the literal.
#define LITERAL_OPERATION(op) \
  do {                        \
    BELOW(tos);               \
    tos = tos op LITERAL();   \
    ip += 8;                  \
    NEXT();                   \
  } while (0)
f_lit_plus:
  LITERAL_OPERATION(+);
f_lit_dash:
  LITERAL_OPERATION(-);
f_lit_equal:
  BELOW(tos);
  tos = tos == LITERAL();
  ip += 8;
  NEXT();
f_lit_less:
  BELOW(tos);
  tos = static_cast<int32_t>(tos) < static_cast<int32_t>(LITERAL());
  ip += 8;
  NEXT();
f_lit_greater:
  BELOW(tos);
  tos = static_cast<int32_t>(tos) > static_cast<int32_t>(LITERAL());
  ip += 8;
  NEXT();
f_lit_and:
  LITERAL_OPERATION(&);
f_lit_fetch:
  PUSH(LITERAL());
  tos = ld32(m, tos);
  ip += 8;
  NEXT();
  // A comparison of the two cells on top, then 0BRANCH on its flag.
#define COMPARISON_BRANCH(flag) \
  do {                          \
    t = (flag);                 \
    tos = THIRD();              \
    sp += 8;                    \
    ZEROBRANCH(t);              \
  } while (0)
f_equal_zerobranch:
  COMPARISON_BRANCH(SECOND() == tos);
f_less_zerobranch:
  COMPARISON_BRANCH(static_cast<int32_t>(SECOND()) < static_cast<int32_t>(tos));
f_greater_zerobranch:
  COMPARISON_BRANCH(static_cast<int32_t>(SECOND()) > static_cast<int32_t>(tos));
#undef COMPARISON_BRANCH
f_zeroequal_zerobranch:
  t = tos == 0;
  DROP1();
  ZEROBRANCH(t);
f_dup_zerobranch:
  BELOW(tos);
  ZEROBRANCH(tos);
f_i_plus:
  BELOW(tos);
  tos += ld32(m, rp);
  ip += 4;
  NEXT();
f_over_plus:
  BELOW(tos);
  tos += SECOND();
  ip += 4;
  NEXT();
f_dup_fetch:
  PUSH(tos);
  tos = ld32(m, tos);
  ip += 4;
  NEXT();
f_rfrom_drop:
  t = ld32(m, rp);
  asm volatile("" : : "r"(t));  // R> reads the cell, and faults where it cannot
  BELOW(tos);
  rp += 4;
  ip += 4;
  NEXT();
f_swap_drop:
  st32(m, sp, tos);
  sp += 4;
  ip += 4;
  NEXT();
f_plus_semis:
  tos += SECOND();
  sp += 4;
  ip = ld32(m, rp);
  rp += 4;
  NEXT();
f_one_greater:
  BELOW(tos);
  tos = static_cast<int32_t>(tos) > 1;
  ip += 4;
  NEXT();
f_swap_onedash:
  t = SECOND();
  st32(m, sp, tos);
  tos = t - 1;
  ip += 4;
  NEXT();
f_onedash_dup:
  tos -= 1;
  PUSH(tos);
  ip += 4;
  NEXT();
f_over_over:
  t = SECOND();
  sp -= 8;
  st32(m, sp, 4, tos);
  st32(m, sp, t);
  ip += 4;
  NEXT();
f_fetch_plus:
  tos = ld32(m, tos) + SECOND();
  sp += 4;
  ip += 4;
  NEXT();
f_i_fetch:
  PUSH(ld32(m, ld32(m, rp)));
  ip += 4;
  NEXT();
f_lit_star:
  LITERAL_OPERATION(*);
f_plus_cfetch:
  tos = ld8(m, tos + SECOND());
  sp += 4;
  ip += 4;
  NEXT();
f_plus_fetch:
  tos = ld32(m, tos + SECOND());
  sp += 4;
  ip += 4;
  NEXT();
f_star_plus:
  tos = THIRD() + SECOND() * tos;
  sp += 8;
  ip += 4;
  NEXT();
  // The first cell names a constant, variable or user variable: W is its
  // code field, as for its routine.
f_docon_plus:
  BELOW(tos);
  tos += ld32(m, w, 4);
  ip += 4;
  NEXT();
f_docon_less:
  BELOW(tos);
  tos = static_cast<int32_t>(tos) < static_cast<int32_t>(ld32(m, w, 4));
  ip += 4;
  NEXT();
f_dovar_fetch:
  PUSH(ld32(m, w, 4));
  ip += 4;
  NEXT();
f_douser_fetch:
  PUSH(ld32(m, USER_VARIABLE()));
  ip += 4;
  NEXT();
f_douser_plusstore:
  BELOW(tos);
  t = USER_VARIABLE();
  st32(m, t, ld32(m, t) + tos);
  STORED(t, 4);
  tos = SECOND();
  sp += 4;
  ip += 4;
  NEXT();
f_fetch_execute:
  w = ld32(m, tos);
  DROP1();
  ip += 4;
  DISPATCH();
f_cstore_semis:
  st8(m, tos, SECOND());
  STORED(tos, 1);
  tos = THIRD();
  sp += 8;
  ip = ld32(m, rp);
  rp += 4;
  NEXT();
f_drop_semis:
  DROP1();
  ip = ld32(m, rp);
  rp += 4;
  NEXT();
f_lit_docol:
  PUSH(LITERAL());
  CALL_CELL(ip + 4);
  // + then a store of n bytes (st8, st32) at the sum.
#define PLUS_STORE(store, n)   \
  do {                         \
    t = tos + SECOND();        \
    store(m, t, THIRD());      \
    STORED(t, n);              \
    tos = ld32(m, sp, 8);      \
    sp += 12;                  \
    ip += 4;                   \
    NEXT();                    \
  } while (0)
f_plus_cstore:
  PLUS_STORE(st8, 1);
f_plus_store:
  PLUS_STORE(st32, 4);
#undef PLUS_STORE
f_uslash_rfrom:
  USLASH();  // faulting, as U/ does, at its own cell
  PUSH(ld32(m, rp));
  rp += 4;
  ip += 4;
  NEXT();
#undef USLASH
f_dovar_plus:
  BELOW(tos);
  tos += w + 4;
  ip += 4;
  NEXT();
f_rfrom_plus:
  BELOW(tos);
  tos += ld32(m, rp);
  rp += 4;
  ip += 4;
  NEXT();
f_rfrom_semis:
  PUSH(ld32(m, rp));
  ip = ld32(m, rp, 4);
  rp += 8;
  NEXT();
f_swap_zerobranch:
  t = SECOND();
  st32(m, sp, tos);
  sp += 4;
  ZEROBRANCH(t);
  // An operation of two cells, then a literal in the cell that held the
  // second operand. LIT's literal is in the cell after the second.
#define OPERATION_THEN_LITERAL(op)   \
  do {                               \
    st32(m, sp, SECOND() op tos);    \
    tos = ld32(m, ip, 4);            \
    ip += 8;                         \
    NEXT();                          \
  } while (0)
f_dash_lit:
  OPERATION_THEN_LITERAL(-);
f_plus_lit:
  OPERATION_THEN_LITERAL(+);
f_and_lit:
  OPERATION_THEN_LITERAL(&);
#undef OPERATION_THEN_LITERAL
f_dup_lit:
  sp -= 8;
  st32(m, sp, 4, tos);
  st32(m, sp, tos);
  tos = ld32(m, ip, 4);
  ip += 8;
  NEXT();
  // The second cell names a constant: its value is in the parameter field of
  // the word the cell at IP names.
f_star_docon:
  st32(m, sp, SECOND() * tos);
  tos = ld32(m, ld32(m, ip), 4);
  ip += 4;
  NEXT();
f_docon_docol:
  PUSH(ld32(m, w, 4));
  CALL_CELL(ip);
f_plus_docol:
  tos += SECOND();
  sp += 4;
  CALL_CELL(ip);
f_fetch_dup:
  tos = ld32(m, tos);
  PUSH(tos);
  ip += 4;
  NEXT();
#undef LITERAL
#undef BELOW
#undef ZEROBRANCH
#undef CALL_CELL
#undef LITERAL_OPERATION

interrupted:
  // Every entry of the table led here (Machine::interrupt): the routines go
  // back, and the run stops as at a fault.
  std::copy(std::begin(d.routines), std::end(d.routines), live);
  SYNC();
  throw MachineFault{FaultKind::interrupted, ip};

bad_instruction:
  SYNC();
  a = memory_.readable(w, 4) ? ld32(m, w) : static_cast<uint32_t>(w);
  throw MachineFault{FaultKind::instruction, a};

#undef SYNC
#undef RELOAD
#undef DISPATCH
#undef NEXT
#undef PUSH
#undef DROP1
#undef SECOND
#undef THIRD
#undef RPUSH
#undef HOST
#undef FAULT
#undef STACKS_SET
#undef TABLES
#undef STORED
#undef USER_VARIABLE
}

}  // namespace tarn
