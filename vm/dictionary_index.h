// An index from names to headers: (FIND)'s answer without walking the chain.
//
// (FIND) walks from a header through the link fields to a link of 0 and
// stops at the first header whose count byte (bits 0-5) and name characters
// (their low 7 bits, up to the one with bit 7 set) agree with the string.
// The index keeps the headers of the chains it was asked about as a forest,
// each header's parent the one its link names, and files each under its key:
// count bits 0-5, the stored name's length, its characters. The header the
// walk would stop at is then the deepest ancestor-or-self of the starting
// header among those filed under the string's key (for each stored length
// the index holds for that count).
//
// It stays exact because it sees every change of its headers' bytes: their
// pages are watched for writes (vm/write_watch.h); the page that holds HERE,
// which `,` writes all the time, and pages the watch found written again and
// again (a vocabulary's head cell, a variable) are soft: compared with a
// copy at a search instead, in .text only after the store check of the
// decoded form (vm/decoded_code.h) saw a write to their header bytes. A header whose bytes changed is read again: another count
// or name files it anew; another link or name length drops it and every
// header whose chain runs through it. Where the index cannot be sure (a
// header that reaches HERE or lies outside read-write memory, a chain that
// runs into unmapped memory or into itself, a string whose characters run
// into unmapped memory) it answers "walk", and (FIND) walks as it always
// has, to its fault or for ever.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vm/guest_memory.h"

namespace tarn {

class DictionaryIndex {
 public:
  struct Answer {
    enum Kind : uint8_t { walk, found, absent };
    Kind kind = walk;
    uint32_t pfa = 0;     // found: the header's parameter-field address
    uint32_t count = 0;   // found: its count byte
    uint32_t resume = 0;  // walk: the header of the chain at which to ask again; 0 for none
  };

  explicit DictionaryIndex(GuestMemory& memory);
  ~DictionaryIndex();
  DictionaryIndex(const DictionaryIndex&) = delete;
  DictionaryIndex& operator=(const DictionaryIndex&) = delete;

  // On from the start. Off, it forgets everything and leaves the pages alone;
  // every search walks. Switched on, it answers from the next search.
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }
  // Leaves the first n searches to the walk before it builds anything: a
  // short program (a script of a few lines) is over before an index of the
  // whole dictionary would have paid for itself.
  void waitFor(uint64_t n) { waiting_ = n; }

  // (FIND) from the header at nfa for the counted string at str, of which
  // `length` characters are compared (the smaller of its count and WIDTH);
  // the user area at up holds DP. Reads only what is mapped; never faults.
  Answer find(uint32_t str, uint32_t length, uint32_t nfa, uint32_t up);

  // Searches answered from the index, without a walk, since it was last
  // switched on or off.
  uint64_t answered() const { return answered_; }

 private:
  // What a header's bytes say, read as the walk reads them.
  struct Header {
    uint32_t link = 0;
    uint64_t key = 0;
    uint16_t end = 0;  // offset of the last name character (bit 7 set) from the count byte
    uint8_t count = 0; // bits 0-5 of the count byte
  };
  struct Node {
    uint32_t nfa;
    Header header;
    uint32_t parent, jump, depth;  // jump: an ancestor, for ancestor tests in log time
    uint32_t firstChild, nextSibling;
    bool live;
  };
  // A page that holds indexed header bytes, and a copy of those bytes as
  // they were read. A page is watched, or, when `,` writes it all the time
  // (the page that holds HERE) or it was written again and again (hot), it
  // is soft: compared with its copy at every search.
  struct Page {
    std::vector<uint32_t> nodes;
    std::unique_ptr<uint8_t[]> copy;
    uint32_t lo = 0, hi = 0;  // the bytes that indexed headers cover, as offsets: those compared
    uint32_t dead = 0;        // dropped headers still among nodes
    bool soft = false;
    bool hot = false;
    uint32_t heat = 0;        // writes in a row, each soon after the one before
    uint64_t lastWrite = 0;   // the search at which the watch saw the latest write
    uint64_t lastChange = 0;  // the search at which a comparison saw the latest change
    uint64_t cool = 0;        // searches without a change after which a hot page is watched again
  };

  bool catchUp(uint32_t here);
  bool written(uint32_t page);
  void validate(uint32_t page);
  void soften(uint32_t page);
  bool harden(uint32_t page);
  void recheck(uint32_t node);
  void dropAbove(uint32_t here);
  void prune(uint32_t page);
  std::pair<uint32_t, uint32_t> onPage(uint32_t node, uint32_t page) const;
  void reset();

  bool read(uint32_t nfa, Header& h) const;
  bool indexable(uint32_t nfa, const Header& h) const;
  uint32_t build(uint32_t nfa, uint32_t& resume);
  uint32_t add(uint32_t nfa, const Header& h, uint32_t parent);
  bool attach(uint32_t node);
  void file(uint32_t node);
  void unfile(uint32_t node);
  void kill(uint32_t node);

  Answer lookup(uint32_t start, uint32_t str, uint32_t length) const;
  bool descends(uint32_t node, uint32_t ancestor) const;
  bool matches(const Node& n, uint32_t count, const uint8_t* chars) const;

  GuestMemory& memory_;
  bool enabled_ = true;
  uint64_t answered_ = 0;
  uint64_t searches_ = 0;
  uint64_t waiting_ = 0;  // searches still left to the walk
  uint32_t here_ = 0;
  uint32_t live_ = 0;
  std::vector<Node> nodes_;
  std::unordered_map<uint32_t, uint32_t> byNfa_;
  std::unordered_map<uint64_t, std::vector<uint32_t>> byKey_;  // deepest first
  // For each count (bits 0-5): the name lengths that headers of it store,
  // shortest first, with how many headers store each.
  std::array<std::vector<std::pair<uint16_t, uint32_t>>, 64> ends_;
  std::map<uint32_t, Page> pages_;
  std::vector<uint32_t> soft_;  // the soft pages
  std::vector<uint32_t> written_;
};

}  // namespace tarn
