#include "vm/dictionary_index.h"
#include "vm/dictionary_header.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "vm/image_layout.h"

namespace tarn {

namespace {

constexpr uint32_t kNone = 0xFFFFFFFF;
constexpr uint32_t kPage = GuestMemory::kPage;
// Count byte, the name, the link field: the bytes of a header the walk reads.
// A stored name longer than this (no character with bit 7 set so far) is left
// to the walk.
constexpr uint32_t kLongestName = 255;
// Dropped headers are given back by starting afresh once they outnumber the
// live ones this much.
constexpr uint32_t kDeadSlack = 4096;
// A watched page written kHotWrites times in a row, each within kHotGap
// searches of the one before, turns soft (a fault and two changes of
// protection cost far more than a comparison); after kCool searches without
// a change it is watched again, and each time it turns hot once more it
// stays soft twice as long, up to kCoolest. At most kMostSoft pages are soft.
constexpr uint32_t kHotWrites = 4;
constexpr uint64_t kHotGap = 64;
constexpr uint64_t kCool = 4096;
constexpr uint64_t kCoolest = uint64_t{1} << 24;
constexpr size_t kMostSoft = 8;

// The key: count bits 0-5, then the characters' low 7 bits, then the length.
uint64_t keyStart(uint32_t count) { return (0xCBF29CE484222325ull ^ count) * 0x100000001B3ull; }
uint64_t keyStep(uint64_t h, uint8_t c) { return (h ^ (c & header::kCharacter)) * 0x100000001B3ull; }
uint64_t keyEnd(uint64_t h, uint32_t end) {
  h = (h ^ end) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

uint64_t spanEnd(uint32_t nfa, const auto& h) { return uint64_t{nfa} + h.end + 1 + header::kLinkBytes; }

}  // namespace

DictionaryIndex::DictionaryIndex(GuestMemory& memory) : memory_(memory) {}

DictionaryIndex::~DictionaryIndex() { reset(); }

void DictionaryIndex::setEnabled(bool on) {
  if (!on) reset();
  answered_ = 0;
  waiting_ = 0;
  enabled_ = on;
}

DictionaryIndex::Answer DictionaryIndex::find(uint32_t str, uint32_t length, uint32_t nfa,
                                              uint32_t up) {
  if (!enabled_) return {};
  if (waiting_) {
    --waiting_;
    return {};
  }
  uint32_t dp = up + layout::user::dp;
  if (!memory_.readable(dp, 4)) return {};
  if (!catchUp(memory_.read32(dp))) return {};
  uint32_t start;
  if (auto it = byNfa_.find(nfa); it != byNfa_.end()) {
    start = it->second;
  } else {
    Answer walk;
    start = build(nfa, walk.resume);
    if (start == kNone) return walk;
  }
  Answer a = lookup(start, str, length);
  if (a.kind != Answer::walk) ++answered_;
  return a;
}

// ---- keeping up with the memory -----------------------------------------------

// Brings every indexed header up to date with memory: the headers HERE has
// moved past or below, the pages written since the last search, the soft
// pages. False when it had to give up (the index is then empty).
bool DictionaryIndex::catchUp(uint32_t here) {
  ++searches_;
  if (here != here_) {
    if (here < here_) dropAbove(here);
    uint32_t from = here_ / kPage, to = here / kPage;
    here_ = here;
    if (from != to) {
      auto old = pages_.find(from);
      if (old != pages_.end() && !old->second.hot) {
        validate(from);
        if (pages_.count(from) && !harden(from)) return false;
      }
      if (auto now = pages_.find(to); now != pages_.end() && !now->second.soft) soften(to);
    }
  }

  written_.clear();
  if (!memory_.takeWrittenPages(written_)) {
    written_.clear();
    for (const auto& [page, record] : pages_)
      if (!record.soft && !memory_.pageWatched(page * kPage)) written_.push_back(page);
  }
  for (uint32_t page : written_)
    if (!written(page)) return false;

  for (size_t i = 0; i < soft_.size(); ++i) {
    uint32_t page = soft_[i];
    validate(page);
    auto it = pages_.find(page);
    if (it == pages_.end()) {
      --i;  // pruned: soft_ lost it
      continue;
    }
    Page& record = it->second;
    if (record.hot && page != here_ / kPage && searches_ - record.lastChange > record.cool) {
      // Watched again, as if just written: hot again at its next write if
      // that comes soon, and then left soft twice as long.
      record.hot = false;
      record.lastWrite = searches_;
      record.cool = std::min(record.cool * 2, kCoolest);
      if (!harden(page)) return false;
      --i;
    }
  }

  if (nodes_.size() > kDeadSlack && nodes_.size() > 4 * uint64_t{live_}) reset();
  return true;
}

// A watched page that was written: watched again, or soft when it is hot;
// then compared.
bool DictionaryIndex::written(uint32_t page) {
  auto it = pages_.find(page);
  if (it == pages_.end() || it->second.soft) return true;
  Page& record = it->second;
  record.heat = searches_ - record.lastWrite <= kHotGap ? record.heat + 1 : 1;
  record.lastWrite = searches_;
  if (record.heat >= kHotWrites && soft_.size() < kMostSoft) {
    record.heat = kHotWrites - 1;
    record.hot = true;
    soften(page);
  } else if (!memory_.watchPage(page * kPage)) {
    reset();
    return false;
  }
  validate(page);
  return true;
}

// Compares the bytes of a page that indexed headers lie on with the copy;
// the headers whose bytes differ are read again, and the copy follows.
void DictionaryIndex::validate(uint32_t page) {
  auto it = pages_.find(page);
  if (it != pages_.end() && it->second.dead) {
    prune(page);
    it = pages_.find(page);
  }
  if (it == pages_.end()) return;
  Page& record = it->second;
  // A soft page whose header bytes the store check watches (in .text) is
  // compared only after a write to them.
  DecodedCode* check = record.soft ? memory_.decodedCode() : nullptr;
  if (check && check->unchanged(page, record.lo, record.hi)) return;
  if (check) check->watchBytes(page, record.lo, record.hi);
  uint8_t* copy = record.copy.get();
  const uint8_t* now = memory_.base() + uint64_t{page} * kPage;
  uint32_t first = record.lo, last = record.hi;
  if (std::memcmp(copy + first, now + first, last - first) == 0) return;
  record.lastChange = searches_;
  while (last - first >= 64 && std::memcmp(copy + first, now + first, 32) == 0) first += 32;
  while (copy[first] == now[first]) ++first;
  while (last - first >= 64 && std::memcmp(copy + last - 32, now + last - 32, 32) == 0) last -= 32;
  while (copy[last - 1] == now[last - 1]) --last;
  uint64_t from = uint64_t{page} * kPage + first, to = uint64_t{page} * kPage + last;
  for (uint32_t n : record.nodes) {
    const Node& node = nodes_[n];
    if (node.live && node.nfa < to && spanEnd(node.nfa, node.header) > from) recheck(n);
  }
  std::memcpy(copy + first, now + first, last - first);
  if (record.dead) prune(page);
}

void DictionaryIndex::soften(uint32_t page) {
  Page& record = pages_.at(page);
  if (record.soft) return;
  record.soft = true;
  memory_.unwatchPage(page * kPage);
  soft_.push_back(page);
}

bool DictionaryIndex::harden(uint32_t page) {
  Page& record = pages_.at(page);
  if (record.soft) {
    record.soft = false;
    if (DecodedCode* check = memory_.decodedCode()) check->unwatchBytes(page);
    soft_.erase(std::find(soft_.begin(), soft_.end(), page));
  }
  if (memory_.watchPage(page * kPage)) return true;
  reset();
  return false;
}

// A header whose bytes changed: filed anew under its new key, or dropped with
// the headers below it when its name length or link changed.
void DictionaryIndex::recheck(uint32_t n) {
  Header h;
  Node& node = nodes_[n];
  if (!read(node.nfa, h) || h.end != node.header.end || h.link != node.header.link ||
      !indexable(node.nfa, h)) {
    kill(n);
    return;
  }
  unfile(n);
  node.header = h;
  file(n);
}

// HERE went down: headers that reach it are scratch now.
void DictionaryIndex::dropAbove(uint32_t here) {
  for (auto it = pages_.lower_bound(here / kPage); it != pages_.end();) {
    uint32_t page = it->first;
    for (uint32_t n : it->second.nodes)
      if (nodes_[n].live && spanEnd(nodes_[n].nfa, nodes_[n].header) > here) kill(n);
    ++it;
    prune(page);
  }
}

// Forgets a page's dropped headers; a page whose indexed headers are all
// gone is no longer watched.
void DictionaryIndex::prune(uint32_t page) {
  auto it = pages_.find(page);
  if (it == pages_.end()) return;
  Page& record = it->second;
  auto& nodes = record.nodes;
  record.dead = 0;
  nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [&](uint32_t n) { return !nodes_[n].live; }),
              nodes.end());
  if (nodes.empty()) {
    memory_.unwatchPage(page * kPage);
    if (record.soft) soft_.erase(std::find(soft_.begin(), soft_.end(), page));
    if (DecodedCode* check = memory_.decodedCode(); check && record.soft) check->unwatchBytes(page);
    pages_.erase(it);
    return;
  }
  record.lo = kPage;
  record.hi = 0;
  for (uint32_t n : nodes) {
    auto [lo, hi] = onPage(n, page);
    record.lo = std::min(record.lo, lo);
    record.hi = std::max(record.hi, hi);
  }
}

// The bytes of a header that lie on a page, as offsets in the page.
std::pair<uint32_t, uint32_t> DictionaryIndex::onPage(uint32_t n, uint32_t page) const {
  uint64_t start = uint64_t{page} * kPage;
  const Node& node = nodes_[n];
  uint64_t lo = std::max<uint64_t>(node.nfa, start);
  uint64_t hi = std::min<uint64_t>(spanEnd(node.nfa, node.header), start + kPage);
  return {static_cast<uint32_t>(lo - start), static_cast<uint32_t>(hi - start)};
}

void DictionaryIndex::reset() {
  for (const auto& [page, record] : pages_) {
    memory_.unwatchPage(page * kPage);
    if (DecodedCode* check = memory_.decodedCode(); check && record.soft) check->unwatchBytes(page);
  }
  pages_.clear();
  soft_.clear();
  nodes_.clear();
  byNfa_.clear();
  byKey_.clear();
  for (auto& e : ends_) e.clear();
  live_ = 0;
}

// ---- reading and adding headers -------------------------------------------------

// The header at nfa as the walk sees it: false when its bytes are not all
// mapped or its name is longer than the index takes.
bool DictionaryIndex::read(uint32_t nfa, Header& h) const {
  uint32_t room = memory_.readableBytes(nfa);
  const uint8_t* p = memory_.base() + nfa;
  uint32_t k = 1;
  while (k < room && k <= kLongestName && !(p[k] & header::kMark)) ++k;
  if (k > kLongestName || uint64_t{k} + 1 + header::kLinkBytes > room) return false;
  h.count = p[0] & header::kCompared;
  h.end = static_cast<uint16_t>(k);
  std::memcpy(&h.link, p + k + 1, 4);
  uint64_t key = keyStart(h.count);
  for (uint32_t i = 1; i <= k; ++i) key = keyStep(key, p[i]);
  h.key = keyEnd(key, k);
  return true;
}

// Below HERE and in read-write memory: bytes whose every change is seen.
bool DictionaryIndex::indexable(uint32_t nfa, const Header& h) const {
  uint64_t end = spanEnd(nfa, h);
  if (end > here_) return false;
  uint32_t first = nfa - nfa % kPage;
  return memory_.writable(first, static_cast<uint32_t>((end - first + kPage - 1) / kPage * kPage));
}

// Indexes the chain from nfa down to a header already indexed or a link of
// 0; the node for nfa, or kNone with the header at which to ask again.
uint32_t DictionaryIndex::build(uint32_t nfa, uint32_t& resume) {
  std::vector<std::pair<uint32_t, Header>> chain;
  std::unordered_set<uint32_t> seen;
  uint32_t parent = kNone;
  for (uint32_t at = nfa;;) {
    if (auto it = byNfa_.find(at); it != byNfa_.end()) {
      parent = it->second;
      break;
    }
    Header h;
    if (!read(at, h)) {
      resume = 0;
      return kNone;
    }
    if (!indexable(at, h)) {
      resume = h.link;
      return kNone;
    }
    if (!seen.insert(at).second) {
      resume = 0;  // a chain that runs into itself
      return kNone;
    }
    chain.emplace_back(at, h);
    if (h.link == 0) break;
    at = h.link;
  }
  for (size_t i = chain.size(); i-- > 0;) {
    parent = add(chain[i].first, chain[i].second, parent);
    if (parent == kNone) {
      reset();
      resume = 0;
      return kNone;
    }
  }
  return parent;
}

uint32_t DictionaryIndex::add(uint32_t nfa, const Header& h, uint32_t parent) {
  auto n = static_cast<uint32_t>(nodes_.size());
  Node node{nfa, h, parent, n, 0, kNone, kNone, true};
  if (parent != kNone) {
    // Jump pointers: each node's jump is its parent, or the jump of its
    // parent's jump when the two jumps so far cover equal distances.
    Node& p = nodes_[parent];
    const Node& j = nodes_[p.jump];
    node.depth = p.depth + 1;
    node.jump = p.depth - j.depth == j.depth - nodes_[j.jump].depth ? j.jump : parent;
    node.nextSibling = p.firstChild;
    p.firstChild = n;
  }
  nodes_.push_back(node);
  byNfa_[nfa] = n;
  file(n);
  ++live_;
  return attach(n) ? n : kNone;
}

// Enters a new node in the pages its bytes lie on, whose copies take in its
// bytes (memory and copies agree at this point of a search); a page new to
// the index is watched, or soft when it holds HERE.
bool DictionaryIndex::attach(uint32_t n) {
  const Node& node = nodes_[n];
  uint32_t first = node.nfa / kPage;
  auto last = static_cast<uint32_t>((spanEnd(node.nfa, node.header) - 1) / kPage);
  for (uint32_t page = first; page <= last; ++page) {
    auto [lo, hi] = onPage(n, page);
    const uint8_t* now = memory_.base() + uint64_t{page} * kPage;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
      Page record;
      record.copy = std::make_unique<uint8_t[]>(kPage);
      record.lo = record.hi = lo;
      record.lastChange = searches_;
      record.cool = kCool;
      bool soft = page == here_ / kPage;
      if (!soft && !memory_.watchPage(page * kPage)) return false;
      it = pages_.emplace(page, std::move(record)).first;
      if (soft) {
        it->second.soft = true;
        soft_.push_back(page);
      }
    }
    Page& record = it->second;
    if (lo < record.lo) {
      std::memcpy(record.copy.get() + lo, now + lo, record.lo - lo);
      record.lo = lo;
    }
    if (hi > record.hi) {
      std::memcpy(record.copy.get() + record.hi, now + record.hi, hi - record.hi);
      record.hi = hi;
    }
    record.nodes.push_back(n);
  }
  return true;
}

void DictionaryIndex::file(uint32_t n) {
  const Node& node = nodes_[n];
  auto& bucket = byKey_[node.header.key];
  auto at = std::find_if(bucket.begin(), bucket.end(),
                         [&](uint32_t other) { return nodes_[other].depth < node.depth; });
  bucket.insert(at, n);
  auto& ends = ends_[node.header.count];
  auto e = std::lower_bound(ends.begin(), ends.end(), std::make_pair(node.header.end, uint32_t{0}));
  if (e != ends.end() && e->first == node.header.end)
    ++e->second;
  else
    ends.insert(e, {node.header.end, 1});
}

void DictionaryIndex::unfile(uint32_t n) {
  const Node& node = nodes_[n];
  auto b = byKey_.find(node.header.key);
  b->second.erase(std::find(b->second.begin(), b->second.end(), n));
  if (b->second.empty()) byKey_.erase(b);
  auto& ends = ends_[node.header.count];
  auto e = std::lower_bound(ends.begin(), ends.end(), std::make_pair(node.header.end, uint32_t{0}));
  if (--e->second == 0) ends.erase(e);
}

// Drops a node and every node below it: their chains run through it.
void DictionaryIndex::kill(uint32_t n) {
  std::vector<uint32_t> work{n};
  while (!work.empty()) {
    uint32_t k = work.back();
    work.pop_back();
    Node& node = nodes_[k];
    if (!node.live) continue;
    node.live = false;
    --live_;
    if (auto it = byNfa_.find(node.nfa); it != byNfa_.end() && it->second == k) byNfa_.erase(it);
    unfile(k);
    auto last = static_cast<uint32_t>((spanEnd(node.nfa, node.header) - 1) / kPage);
    for (uint32_t page = node.nfa / kPage; page <= last; ++page)
      if (auto p = pages_.find(page); p != pages_.end()) ++p->second.dead;
    for (uint32_t c = node.firstChild; c != kNone; c = nodes_[c].nextSibling) work.push_back(c);
  }
}

// ---- the search ------------------------------------------------------------------

DictionaryIndex::Answer DictionaryIndex::lookup(uint32_t start, uint32_t str,
                                                uint32_t length) const {
  uint32_t count = length & header::kCompared;
  const auto& ends = ends_[count];
  Answer a;
  if (ends.empty()) {
    a.kind = Answer::absent;  // no header of the chain has that count: nothing more is read
    return a;
  }
  // The walk reads the string's characters up to the longest matching name
  // at most: all of them must be there.
  uint32_t longest = ends.back().first;
  uint32_t chars = str + 1;
  if (!memory_.readable(chars, longest)) return a;
  const uint8_t* s = memory_.base() + chars;
  uint32_t depth = nodes_[start].depth;
  uint32_t best = kNone;
  uint64_t h = keyStart(count);
  uint32_t hashed = 0;
  for (const auto& [end, headers] : ends) {
    for (; hashed < end; ++hashed) h = keyStep(h, s[hashed]);
    auto b = byKey_.find(keyEnd(h, end));
    if (b == byKey_.end()) continue;
    for (uint32_t c : b->second) {
      const Node& node = nodes_[c];
      if (node.depth > depth) continue;
      if (best != kNone && node.depth <= nodes_[best].depth) break;
      if (descends(start, c) && matches(node, count, s)) {
        best = c;
        break;
      }
    }
  }
  if (best == kNone) {
    a.kind = Answer::absent;
    return a;
  }
  const Node& node = nodes_[best];
  a.kind = Answer::found;
  a.pfa = node.nfa + node.header.end + header::kParameterFieldAfterName;
  a.count = memory_.base()[node.nfa];
  return a;
}

// Whether ancestor is node itself or lies on node's chain.
bool DictionaryIndex::descends(uint32_t node, uint32_t ancestor) const {
  uint32_t d = nodes_[ancestor].depth;
  while (nodes_[node].depth > d) {
    uint32_t j = nodes_[node].jump;
    node = nodes_[j].depth >= d ? j : nodes_[node].parent;
  }
  return node == ancestor;
}

// The header's bytes against the string's characters, compared as the walk
// compares them (a different key may share the hash).
bool DictionaryIndex::matches(const Node& n, uint32_t count, const uint8_t* chars) const {
  const uint8_t* p = memory_.base() + n.nfa;
  if ((p[0] & header::kCompared) != count) return false;
  for (uint32_t k = 1; k <= n.header.end; ++k) {
    if ((p[k] ^ chars[k - 1]) & header::kCharacter) return false;
    if (((p[k] & header::kMark) != 0) != (k == n.header.end)) return false;
  }
  return true;
}

}  // namespace tarn
