#include "screen/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "screen/key_decoder.h"
#include "screen/keys.h"

namespace brax {

namespace {

// Enter: alternate screen, no autowrap, hidden cursor, application keypad,
// kitty keyboard flags pushed (disambiguate), modifyOtherKeys 2, and a
// query whether the kitty protocol is on.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b=\x1b[>1u\x1b[>4;2m\x1b[?u";
// Restore: pop kitty flags, reset modifyOtherKeys, normal keypad, plain
// colours, default cursor shape, autowrap, visible cursor, main screen.
constexpr char kRestore[] = "\x1b[<u\x1b[>4m\x1b>\x1b[0m\x1b[0 q\x1b[?7h\x1b[?25h\x1b[?1049l";

// What the signal handlers need, and nothing else.
struct SignalBlock {
  volatile sig_atomic_t active = 0;   // the terminal is taken over
  volatile sig_atomic_t resized = 0;  // SIGWINCH came
  volatile sig_atomic_t resumed = 0;  // SIGCONT came
  int wake[2] = {-1, -1};             // self-pipe that wakes the key wait
  termios saved{};                    // the terminal's modes before
};
SignalBlock g_sig;

constexpr int kFatal[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

void restore_terminal() {
  if (!g_sig.active) return;
  g_sig.active = 0;
  ssize_t ignored = write(STDOUT_FILENO, kRestore, sizeof kRestore - 1);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_sig.saved);
}

void wake_up() {
  if (g_sig.wake[1] >= 0) {
    const char c = 0;
    ssize_t ignored = write(g_sig.wake[1], &c, 1);
    (void)ignored;
  }
}

void on_fatal(int sig) {
  const int saved_errno = errno;
  restore_terminal();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when this handler returns (or at once if unblocked)
  errno = saved_errno;
}

void on_tstp(int) {
  const int saved_errno = errno;
  const bool was_active = g_sig.active;
  restore_terminal();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  if (was_active) g_sig.resumed = 1;  // the key wait takes the terminal back
  wake_up();
  errno = saved_errno;
}

void on_cont(int) {
  const int saved_errno = errno;
  // After our own suspend the terminal must be taken back; after a stop
  // we did not see (SIGSTOP) it only needs drawing again.
  if (g_sig.active)
    g_sig.resized = 1;
  else
    g_sig.resumed = 1;
  wake_up();
  errno = saved_errno;
}

void on_winch(int) {
  const int saved_errno = errno;
  g_sig.resized = 1;
  wake_up();
  errno = saved_errno;
}

void install(int sig, void (*fn)(int)) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, nullptr);
}

termios raw_modes() {
  termios t = g_sig.saved;
  t.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
  t.c_oflag &= ~tcflag_t(OPOST);
  t.c_cflag |= CS8;
  t.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

std::terminate_handler g_previous_terminate = nullptr;
void on_terminate() {
  restore_terminal();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

}  // namespace

TtyOptions tty_options_from_env() {
  TtyOptions o;
  if (const char* d = std::getenv("BRAXEN_ESC_DELAY"); d && *d) {
    const long v = std::strtol(d, nullptr, 10);
    if (v >= 0 && v <= 2000) o.esc_delay_ms = int(v);
  }
  if (const char* b = std::getenv("BRAXEN_NO_BLINK"); b && *b && std::strcmp(b, "0") != 0) o.blink = false;
  return o;
}

TtyTerminal::TtyTerminal(TtyOptions options) : opt_(options), renderer_(RenderOptions{.blink = options.blink}) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) throw std::runtime_error("standard input and output must be a terminal");
  if (g_sig.active) throw std::runtime_error("the terminal is already taken over");
  if (tcgetattr(STDIN_FILENO, &g_sig.saved) != 0) throw std::runtime_error("cannot read the terminal's modes");
  if (g_sig.wake[0] < 0) {
    if (pipe(g_sig.wake) != 0) throw std::runtime_error("cannot make a pipe");
    for (int fd : g_sig.wake) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  const termios raw = raw_modes();
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  g_sig.active = 1;
  for (int sig : kFatal) install(sig, on_fatal);
  install(SIGTSTP, on_tstp);
  install(SIGCONT, on_cont);
  install(SIGWINCH, on_winch);
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(restore_terminal);
    at_exit_registered = true;
  }
  g_previous_terminate = std::set_terminate(on_terminate);
  write_all(kEnter);
  check_size();
}

TtyTerminal::~TtyTerminal() {
  restore_terminal();
  for (int sig : kFatal) signal(sig, SIG_DFL);
  signal(SIGTSTP, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
  std::set_terminate(g_previous_terminate);
}

void TtyTerminal::write_all(std::string_view s) {
  while (!s.empty()) {
    const ssize_t n = write(STDOUT_FILENO, s.data(), s.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone; nothing more to show
    }
    written_ += size_t(n);
    s.remove_prefix(size_t(n));
  }
}

void TtyTerminal::check_size() {
  winsize ws{};
  const bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0;
  const bool small = known && (ws.ws_col < kCols || ws.ws_row < kRows);
  if (small) {
    too_small_ = true;
    std::string notice = "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
    notice += "The terminal is " + std::to_string(ws.ws_col) + " x " + std::to_string(ws.ws_row) + ".\r\n";
    notice += "Please enlarge it to at least 80 x 25.";
    write_all(notice);
    renderer_.invalidate();
    return;
  }
  if (too_small_) {
    too_small_ = false;
    redraw();
  } else {
    renderer_.invalidate();  // a larger terminal: clear it and draw in the corner
  }
}

void TtyTerminal::redraw() {
  renderer_.invalidate();
  std::string out;
  renderer_.render(last_, last_cursor_, out);
  write_all(out);
}

void TtyTerminal::service_signals() {
  if (g_sig.resumed && !g_sig.active) {
    g_sig.resumed = 0;
    const termios raw = raw_modes();
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    g_sig.active = 1;
    signal(SIGTSTP, SIG_DFL);
    install(SIGTSTP, on_tstp);
    write_all(kEnter);
    g_sig.resized = 1;  // the size may have changed while stopped
  }
  if (g_sig.resized) {
    g_sig.resized = 0;
    const bool was_small = too_small_;
    check_size();
    if (!too_small_ && !was_small) redraw();
  }
}

void TtyTerminal::present(const Grid& grid, const Cursor& cursor) {
  service_signals();
  last_ = grid;
  last_cursor_ = cursor;
  if (too_small_) return;
  std::string out;
  renderer_.render(grid, cursor, out);
  write_all(out);
}

bool TtyTerminal::wait_input(int timeout_ms) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_sig.wake[0], POLLIN, 0}};
  for (;;) {
    const int n = poll(fds, 2, timeout_ms);
    if (n < 0 && errno == EINTR) {
      if (g_sig.resized || g_sig.resumed) return false;
      continue;
    }
    if (n <= 0) return false;
    if (fds[1].revents) {
      char drain[64];
      while (read(g_sig.wake[0], drain, sizeof drain) > 0) {
      }
    }
    return (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }
}

void TtyTerminal::read_more() {
  char buf[256];
  const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
  if (n > 0)
    in_.append(buf, size_t(n));
  else if (n == 0 || (errno != EINTR && errno != EAGAIN))
    eof_ = true;
}

int TtyTerminal::read_key() {
  for (;;) {
    service_signals();
    if (!in_.empty()) {
      Decoded d = decode_key(in_, false);
      if (d.status == DecodeStatus::NeedMore) {
        // A sequence has begun: wait a moment for the rest. With the kitty
        // protocol on, a lone Esc byte is never a key, so wait longer.
        if (wait_input(kitty_ ? 500 : opt_.esc_delay_ms)) {
          read_more();
          continue;
        }
        d = decode_key(in_, true);
      }
      in_.erase(0, d.length);
      if (d.status == DecodeStatus::KittyReply) {
        kitty_ = true;
        continue;
      }
      if (d.status != DecodeStatus::Key) continue;
      if (too_small_) {
        beep();  // keys wait until the terminal is large enough
        continue;
      }
      return d.key;
    }
    if (eof_) return key::CtrlEsc;
    if (wait_input(-1)) read_more();
  }
}

bool TtyTerminal::key_pending() {
  if (in_.empty() && wait_input(0)) read_more();
  while (!in_.empty()) {
    const Decoded d = decode_key(in_, false);
    if (d.status == DecodeStatus::Key || d.status == DecodeStatus::NeedMore) return true;
    if (d.status == DecodeStatus::KittyReply) kitty_ = true;
    in_.erase(0, d.length);
  }
  return false;
}

void TtyTerminal::beep() { write_all("\a"); }

}  // namespace brax
