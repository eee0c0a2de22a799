// Builder: where the tool's messages go. The program writes to stdout and
// stderr; tests collect the texts instead, so that they call the commands as
// functions and read what a user would see.
#pragma once
#include <string>

namespace quorvel::pack {

class Console {
 public:
  virtual ~Console() = default;
  virtual void Out(const std::string& text) = 0;
  virtual void Err(const std::string& text) = 0;
  // True when the error stream is a terminal: only then is a progress line
  // worth drawing (it is rewritten in place with "\r").
  virtual bool ErrIsTerminal() const { return false; }
};

// stdout and stderr of the process.
class StdioConsole : public Console {
 public:
  void Out(const std::string& text) override;
  void Err(const std::string& text) override;
  bool ErrIsTerminal() const override;
};

// Collects both streams, for tests.
class StringConsole : public Console {
 public:
  void Out(const std::string& text) override { out += text; }
  void Err(const std::string& text) override { err += text; }
  std::string out, err;
};

}  // namespace quorvel::pack
