// One copy per user: every top-level window of a process listens on a
// private channel, a Unix socket in the user's runtime folder, so that
// FindWindowA in another process of the same user finds it by class and
// title, SetForegroundWindow there can ask it to come to the front, and
// SendMessageA(WM_COPYDATA) can hand it data (a file to open).
//
// The folder is $XDG_RUNTIME_DIR/tarn (or /tmp/tarn-UID), a folder of the
// user's own with mode 0700. When another user holds that name (anyone can
// make /tmp/tarn-UID first), the next of NAME-1 … NAME-8 that is the user's
// own, or can be made so, takes its place; every process of the user goes
// through the same names in the same order and finds the same folder, and a
// search looks through each of them that is safe. A socket's name holds
// hashes of the class and title (as FindWindowA compares them, without
// regard to case), the process id and the window handle.
//
// A channel takes two requests, and only from the same user: the raise
// request ("RAISE"), and the data of WM_COPYDATA ("COPY", its dwData and
// length, at most kMaxCopy bytes), answered with the window procedure's
// result. Anything else ends the connection. A channel is removed with its
// window or its process; sockets left by a process that died are skipped
// (and removed). The other side checks that the socket it reached is the
// same user's too.
#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// The folder, made when missing; empty when none of its names can be made
// safe, and then why is told in `why`.
std::string channelFolder(std::string* why = nullptr);

// The socket's path for a window of a process.
std::string channelPath(const std::string& folder, const std::string& className,
                        const std::string& title, long pid, uint32_t hwnd);

// What WM_COPYDATA carries: COPYDATASTRUCT's dwData and the bytes.
struct CopyData {
  uint32_t tag = 0;
  std::string bytes;
};

class WindowChannel {
 public:
  static constexpr size_t kMaxCopy = 4096;
  // What a channel does with a request: the raise; the data, answered
  // later with reply(client, result) once the window procedure has had it.
  struct Handlers {
    std::function<void()> raise;
    std::function<void(int client, CopyData data)> copy;
  };
  // Listens for requests for a window; nullptr when no channel can be made
  // (no safe folder, a name too long): the window is then found only by its
  // own process.
  static std::unique_ptr<WindowChannel> open(const std::string& className, const std::string& title,
                                             uint32_t hwnd, Handlers handlers);
  struct Key {
   private:
    Key() = default;
    friend class WindowChannel;
  };
  WindowChannel(Key, int fd, std::string path, Handlers handlers);
  ~WindowChannel();
  WindowChannel(const WindowChannel&) = delete;
  WindowChannel& operator=(const WindowChannel&) = delete;

  const std::string& path() const { return path_; }
  // Answers the copy request of client with result and ends its connection;
  // nothing when it has gone.
  void reply(int client, uint32_t result);

 private:
  void accept();
  void read(int client);
  void drop(int client);

  int fd_;
  std::string path_;
  Handlers handlers_;
  std::unique_ptr<QSocketNotifier> listening_;
  struct Client {
    int fd;
    std::unique_ptr<QSocketNotifier> notifier;
    std::string received;
    bool answering = false;  // its request went on; the reply is awaited
  };
  std::vector<Client> clients_;
};

// The channel of a live window of another process with that class and title
// (nullopt: any), or nullopt when there is none.
std::optional<std::string> findChannel(const std::optional<std::string>& className,
                                       const std::optional<std::string>& title);

// Sends the raise request; false when the window is gone.
bool requestRaise(const std::string& path);

// Hands the window of the channel the data, as WM_COPYDATA; its window
// procedure's result, or nullopt when the window is gone, is another user's,
// or gave no answer within `wait`.
std::optional<uint32_t> requestCopy(const std::string& path, const CopyData& data,
                                    std::chrono::milliseconds wait);

}  // namespace tarn
