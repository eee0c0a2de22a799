// Builder: the build's progress line; see build_progress.h.
#include "build_progress.h"

#include <cstdio>

namespace quorvel::pack {
namespace {

// A line that fits a terminal of 80 columns, and redraws that a terminal
// and a person can follow.
constexpr size_t kLineWidth = 79;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string Megabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", double(bytes) / 1e6);
  return text;
}

std::string MinutesAndSeconds(double seconds) {
  const unsigned long whole = static_cast<unsigned long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%lu:%02lu", whole / 60, whole % 60);
  return text;
}

}  // namespace

BuildProgress::BuildProgress(Console& console, uint64_t totalBytes)
    : console_(console), totalBytes_(totalBytes), started_(Clock::now()) {}

std::string BuildProgress::Line(const std::string& file, uint64_t done, uint64_t total,
                                double elapsed) {
  std::string figures = Megabytes(done) + " of " + Megabytes(total) + " MB";
  // The rate so far, once there is one to go by.
  if (done > 0 && done < total && elapsed > 0) {
    figures += ", " + MinutesAndSeconds(elapsed * double(total - done) / double(done)) + " left";
  }
  std::string line = "packing ";
  const size_t room = kLineWidth - line.size() - figures.size() - 2;
  // A long name keeps its end, where the file's own name is.
  line += file.size() <= room ? file : "..." + file.substr(file.size() - (room - 3));
  return line + "  " + figures;
}

void BuildProgress::FileStored(uint64_t bytes, const std::string& next, Clock::time_point now) {
  doneBytes_ += bytes;
  if (!next.empty()) Show(next, doneBytes_, now);
}

void BuildProgress::PartStored(uint64_t bytes, const std::string& file, Clock::time_point now) {
  Show(file, doneBytes_ + bytes, now);
}

void BuildProgress::Show(const std::string& file, uint64_t done, Clock::time_point now) {
  if (!console_.ErrIsTerminal()) return;
  if (width_ != 0 && now - shown_ < kRedrawInterval) return;
  shown_ = now;
  const double elapsed = std::chrono::duration<double>(now - started_).count();
  std::string text = Line(file, done, totalBytes_, elapsed);
  const size_t width = text.size();
  if (text.size() < width_) text.append(width_ - text.size(), ' ');
  width_ = width;
  console_.Err("\r" + text);
}

void BuildProgress::Clear() {
  if (width_ == 0) return;
  console_.Err("\r" + std::string(width_, ' ') + "\r");
  width_ = 0;
}

}  // namespace quorvel::pack
