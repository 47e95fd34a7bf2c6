#include "window_system/channel.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarn {

namespace {

constexpr char kRaise[] = "RAISE";
constexpr char kCopy[] = "COPY";
constexpr size_t kCopyHeader = 12;  // "COPY", dwData, the length
constexpr size_t kMaxClients = 8;
constexpr int kOtherNames = 8;  // NAME-1 … NAME-8 after NAME

// FNV-1a over the upper-cased bytes: names compare without regard to case.
std::string hashOf(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(c)));
    h *= 1099511628211ull;
  }
  // Sixteen hex digits plus the NUL. The zero padding matters: parseName() expects the dashes at
  // positions 16 and 33.
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// The folder's names, in the order every process of the user tries them.
std::vector<std::string> folderNames() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string base = runtime && *runtime ? std::string(runtime) + "/tarn"
                                         : "/tmp/tarn-" + std::to_string(getuid());
  std::vector<std::string> names{base};
  for (int i = 1; i <= kOtherNames; ++i) names.push_back(base + "-" + std::to_string(i));
  return names;
}

// A folder (no link) of this user's alone.
bool isPrivate(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

bool safeFolder(const std::string& path, bool make) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (!make || errno != ENOENT || mkdir(path.c_str(), 0700) != 0) return false;
    if (lstat(path.c_str(), &st) != 0) return false;
  }
  return isPrivate(st);
}

bool socketAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // The NUL has to fit too, so a path as long as sun_path is already refused. Linux gives that
  // array 108 bytes; a channel in "/run/user/1000/tarn" for pid 4242 takes 67.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The user at the other end of a connected socket is this one.
bool sameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// A connected socket to a channel of this user, or -1 (with errno).
int connectTo(const std::string& path) {
  sockaddr_un addr;
  if (!socketAddress(path, addr)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  if (!sameUser(fd)) {
    close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

bool sendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

void putWord(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

uint32_t wordAt(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

struct ChannelName {
  std::string classHash, titleHash;
  long pid = 0;
};

std::optional<ChannelName> parseName(const std::string& name) {
  // CLASSHASH-TITLEHASH-PID-HWND
  if (name.size() < 36 || name[16] != '-' || name[33] != '-') return std::nullopt;
  ChannelName n;
  n.classHash = name.substr(0, 16);
  n.titleHash = name.substr(17, 16);
  char* end = nullptr;
  n.pid = std::strtol(name.c_str() + 34, &end, 10);
  if (n.pid <= 0 || !end || *end != '-') return std::nullopt;
  return n;
}

}  // namespace

std::string channelFolder(std::string* why) {
  std::vector<std::string> names = folderNames();
  for (const std::string& folder : names) {
    if (safeFolder(folder, true)) return folder;
  }
  if (why) {
    *why = "no private folder for the window channels: " + names.front() + " to " +
           names.back() + " are another user's or cannot be made";
  }
  return {};
}

std::string channelPath(const std::string& folder, const std::string& className,
                        const std::string& title, long pid, uint32_t hwnd) {
  char tail[40];
  std::snprintf(tail, sizeof tail, "-%ld-%08x", pid, hwnd);
  return folder + "/" + hashOf(className) + "-" + hashOf(title) + tail;
}

std::unique_ptr<WindowChannel> WindowChannel::open(const std::string& className,
                                                   const std::string& title, uint32_t hwnd,
                                                   Handlers handlers) {
  std::string folder = channelFolder();
  if (folder.empty()) return nullptr;
  std::string path = channelPath(folder, className, title, getpid(), hwnd);
  sockaddr_un addr;
  if (!socketAddress(path, addr)) return nullptr;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  unlink(path.c_str());
  mode_t old = umask(0077);
  int bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  umask(old);
  if (bound != 0 || listen(fd, 4) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<WindowChannel>(Key{}, fd, std::move(path), std::move(handlers));
}

WindowChannel::WindowChannel(Key, int fd, std::string path, Handlers handlers)
    : fd_(fd), path_(std::move(path)), handlers_(std::move(handlers)) {
  listening_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(listening_.get(), &QSocketNotifier::activated, listening_.get(),
                   [this] { accept(); });
}

WindowChannel::~WindowChannel() {
  // Notifiers go before their descriptors are closed, so that Qt does not watch a closed
  // descriptor or a reused number.
  listening_.reset();
  for (Client& c : clients_) {
    c.notifier.reset();
    close(c.fd);
  }
  close(fd_);
  unlink(path_.c_str());
}

void WindowChannel::accept() {
  for (;;) {
    int c = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (c < 0) return;
    if (!sameUser(c)) {
      close(c);
      continue;
    }
    if (clients_.size() >= kMaxClients) drop(clients_.front().fd);
    Client client{c, std::make_unique<QSocketNotifier>(c, QSocketNotifier::Read), {}, false};
    QObject::connect(client.notifier.get(), &QSocketNotifier::activated, client.notifier.get(),
                     [this, c] { read(c); });
    clients_.push_back(std::move(client));
  }
}

// A request is taken whole, however it arrives: the raise request, or the
// data of a copy request; anything else, or more than either, ends the
// connection.
void WindowChannel::read(int client) {
  auto it = clients_.begin();
  while (it != clients_.end() && it->fd != client) ++it;
  if (it == clients_.end()) return;
  char buf[1024];
  ssize_t n = recv(client, buf, sizeof buf, 0);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0 || it->answering) {
    drop(client);
    return;
  }
  std::string& got = it->received;
  got.append(buf, static_cast<size_t>(n));
  const std::string raise = kRaise, copy = kCopy;
  if (got == raise) {
    drop(client);
    if (handlers_.raise) handlers_.raise();
    return;
  }
  bool copying = got.compare(0, copy.size(), copy) == 0;
  bool mayBecome = raise.compare(0, got.size(), got) == 0 || copy.compare(0, got.size(), got) == 0;
  if (!copying && !mayBecome) {
    drop(client);
    return;
  }
  if (!copying || got.size() < kCopyHeader) return;
  uint32_t length = wordAt(got, 8);
  if (length > kMaxCopy || got.size() > kCopyHeader + length) {
    drop(client);
    return;
  }
  if (got.size() < kCopyHeader + length) return;
  CopyData data{wordAt(got, 4), got.substr(kCopyHeader)};
  it->answering = true;
  it->received.clear();
  if (handlers_.copy) {
    handlers_.copy(client, std::move(data));
  } else {
    reply(client, 0);
  }
}

void WindowChannel::reply(int client, uint32_t result) {
  for (const Client& c : clients_) {
    if (c.fd != client || !c.answering) continue;
    std::string answer;
    putWord(answer, result);
    sendAll(client, answer);
    drop(client);
    return;
  }
}

void WindowChannel::drop(int client) {
  for (auto it = clients_.begin(); it != clients_.end(); ++it) {
    if (it->fd == client) {
      it->notifier->setEnabled(false);
      // read() runs inside this notifier's own activated signal, so deleting it here would destroy
      // an object still in use; deleteLater() leaves that to the event loop.
      it->notifier.release()->deleteLater();
      close(it->fd);
      clients_.erase(it);
      return;
    }
  }
}

std::optional<std::string> findChannel(const std::optional<std::string>& className,
                                       const std::optional<std::string>& title) {
  std::string wantClass = className ? hashOf(*className) : std::string();
  std::string wantTitle = title ? hashOf(*title) : std::string();
  std::vector<std::string> candidates;
  for (const std::string& folder : folderNames()) {
    if (!safeFolder(folder, false)) continue;
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      auto n = parseName(name);
      if (!n || n->pid == getpid()) continue;
      if (className && n->classHash != wantClass) continue;
      if (title && n->titleHash != wantTitle) continue;
      candidates.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  for (const std::string& path : candidates) {
    int fd = connectTo(path);
    if (fd >= 0) {
      close(fd);  // a connection without a request: the window does nothing
      return path;
    }
    if (errno == ECONNREFUSED) unlink(path.c_str());  // its process is gone
  }
  return std::nullopt;
}

bool requestRaise(const std::string& path) {
  int fd = connectTo(path);
  if (fd < 0) return false;
  bool sent = sendAll(fd, kRaise);
  close(fd);
  return sent;
}

std::optional<uint32_t> requestCopy(const std::string& path, const CopyData& data,
                                    std::chrono::milliseconds wait) {
  if (data.bytes.size() > WindowChannel::kMaxCopy) return std::nullopt;
  int fd = connectTo(path);
  if (fd < 0) return std::nullopt;
  std::string request = kCopy;
  putWord(request, data.tag);
  putWord(request, static_cast<uint32_t>(data.bytes.size()));
  request += data.bytes;
  std::optional<uint32_t> result;
  if (sendAll(fd, request)) {
    std::string answer;
    auto end = std::chrono::steady_clock::now() + wait;
    while (answer.size() < 4) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[4];
      ssize_t n = recv(fd, buf, sizeof buf - answer.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
    }
    if (answer.size() == 4) result = wordAt(answer, 0);
  }
  close(fd);
  return result;
}

}  // namespace tarn
