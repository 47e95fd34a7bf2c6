// One copy per user: every top-level window of a process listens on a
// private channel, a Unix socket in the user's runtime folder, so that
// FindWindowA in another process of the same user finds it by class and
// title and SetForegroundWindow there can ask it to come to the front.
//
// The folder is $XDG_RUNTIME_DIR/tarn (or /tmp/tarn-UID), mode 0700 and the
// user's own. A socket's name holds hashes of the class and title (as
// FindWindowA compares them, without regard to case), the process id and the
// window handle. A channel accepts one request only, the raise request, and
// only from the same user; it is removed with its window or its process.
// Sockets left by a process that died are skipped (and removed).
#pragma once

#include <QPointer>
#include <QSocketNotifier>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// The folder, made when missing; empty when it cannot be made safe.
std::string channelFolder();

// The socket's path for a window of a process.
std::string channelPath(const std::string& folder, const std::string& className,
                        const std::string& title, long pid, uint32_t hwnd);

class WindowChannel {
 public:
  // Listens for raise requests for a window; nullptr when no channel can be
  // made (no safe folder, a name too long): the window is then found only
  // by its own process.
  static std::unique_ptr<WindowChannel> open(const std::string& className, const std::string& title,
                                             uint32_t hwnd, std::function<void()> raise);
  struct Key {
   private:
    Key() = default;
    friend class WindowChannel;
  };
  WindowChannel(Key, int fd, std::string path, std::function<void()> raise);
  ~WindowChannel();
  WindowChannel(const WindowChannel&) = delete;
  WindowChannel& operator=(const WindowChannel&) = delete;

  const std::string& path() const { return path_; }

 private:
  void accept();
  void read(int client);
  void drop(int client);

  int fd_;
  std::string path_;
  std::function<void()> raise_;
  std::unique_ptr<QSocketNotifier> listening_;
  struct Client {
    int fd;
    std::unique_ptr<QSocketNotifier> notifier;
  };
  std::vector<Client> clients_;
};

// The channel of a live window of another process with that class and title
// (nullopt: any), or nullopt when there is none.
std::optional<std::string> findChannel(const std::optional<std::string>& className,
                                       const std::optional<std::string>& title);

// Sends the raise request; false when the window is gone.
bool requestRaise(const std::string& path);

}  // namespace tarn
