// Benchmark of the block encoder and decoder against zlib on a corpus folder
// (scripts/make-corpus.sh): per file and in total, the compressed sizes of
// EncodeBlock and zlib -9, and the decoding speed of UnpackBlock, of the
// plain reference loop and of zlib's uncompress; then raw runs against memcpy.
// Usage: bench_block CORPUS_DIR [RUNS] [LEVEL]
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "payload/block_decoder.h"
#include "payload/block_encoder.h"
#include "payload/block_reference_decoder.h"
#include "payload/pack_format.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the whole file in 64 KiB pieces, so no file size is needed beforehand. A file that cannot
// be opened gives an empty vector, the same result as an empty file.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path.string().c_str(), "rb");
  if (f == nullptr) return bytes;
  uint8_t buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

// Keeps the fastest run, since interruptions by other work only ever add time. The run count must
// be at least 1: callers rely on f having run for its side effects, and without a run 1e30 comes
// back.
template <typename F>
double BestSeconds(int runs, F&& f) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    Clock::time_point start = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// Decimal megabytes: 50,000,000 bytes in 0.1 s give 500.
double MBps(double bytes, double seconds) { return bytes / 1e6 / seconds; }

// Sums of bytes and seconds over the files. The TOTAL row divides these sums, so a large file
// weighs more than a small one, unlike in an average of the per-file ratios.
struct Totals {
  double original = 0, ours = 0, zlib = 0;
  double oursTime = 0, referenceTime = 0, zlibTime = 0, encodeTime = 0;
};

// Adds to the totals only after the decoded block has matched the input; a mismatch returns false
// and leaves the file out of every sum.
bool BenchFile(const std::string& name, const std::vector<uint8_t>& data, int runs, int level,
               Totals* totals) {
  quorvel::BlockEncodeOptions options;
  options.level = level;
  // Encoding is timed once, not as the best of several runs.
  Clock::time_point encodeStart = Clock::now();
  std::vector<uint8_t> block = quorvel::EncodeBlock(data.data(), data.size(), options);
  double encodeTime = std::chrono::duration<double>(Clock::now() - encodeStart).count();

  // zlibSize goes in as the buffer's capacity and comes back as the compressed length. The vector
  // keeps its larger size, so later code must use zlibSize and not zlibData.size().
  uLongf zlibSize = compressBound(data.size());
  std::vector<uint8_t> zlibData(zlibSize);
  compress2(zlibData.data(), &zlibSize, data.data(), data.size(), 9);

  std::vector<uint8_t> out(data.size() + quorvel::format::kDecodeSlack);
  uint32_t written = 0;
  double ours = BestSeconds(runs, [&] {
    written = quorvel::UnpackBlock(block.data(), block.size(), out.data(), out.size());
  });
  // This check has to come before the next two timings, because they decode into the same buffer.
  // It sees the output of the last timed run.
  if (written != data.size() || std::memcmp(out.data(), data.data(), data.size()) != 0) {
    std::printf("%-28s DECODE MISMATCH\n", name.c_str());
    return false;
  }
  double reference = BestSeconds(runs, [&] {
    quorvel::reference::UnpackBlockReference(block.data(), block.size(), out.data(), out.size());
  });
  double zlib = BestSeconds(runs, [&] {
    // uncompress replaces the capacity with the unpacked length, so each run sets it afresh.
    uLongf size = out.size();
    uncompress(out.data(), &size, zlibData.data(), zlibSize);
  });
  // A ratio below 1 means our block is the smaller one. The last column divides times: 0.02 s for
  // zlib and 0.01 s for ours print 2.00, twice the speed.
  std::printf("%-28s %10zu %10zu %10lu %6.3f %9.1f %9.1f %9.1f %6.2f\n", name.c_str(), data.size(),
              block.size(), zlibSize, double(block.size()) / zlibSize, MBps(data.size(), ours),
              MBps(data.size(), reference), MBps(data.size(), zlib), zlib / ours);
  totals->original += data.size();
  totals->ours += block.size();
  totals->zlib += zlibSize;
  totals->oursTime += ours;
  totals->referenceTime += reference;
  totals->zlibTime += zlib;
  totals->encodeTime += encodeTime;
  return true;
}

// Incompressible bytes become one long raw run; decoding it is set beside
// memcpy of the same amount.
void BenchRawRuns(int runs) {
  std::vector<uint8_t> noise(8 << 20);
  // A xorshift generator with a fixed seed gives the same noise in every benchmark run. The seed
  // must not be zero, or every following value would be zero too.
  uint32_t x = 12345;
  for (uint8_t& b : noise) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = uint8_t(x);
  }
  // Encoded with the default options, so the LEVEL argument has no effect on this part.
  std::vector<uint8_t> block = quorvel::EncodeBlock(noise.data(), noise.size());
  std::vector<uint8_t> out(noise.size() + quorvel::format::kDecodeSlack);
  uint32_t written = 0;
  double ours = BestSeconds(runs, [&] {
    written = quorvel::UnpackBlock(block.data(), block.size(), out.data(), out.size());
  });
  // The same noise without a checksum: the gap between the two decoding times shows what the
  // checksum costs.
  quorvel::BlockEncodeOptions unchecked;
  unchecked.checksum = false;
  std::vector<uint8_t> uncheckedBlock = quorvel::EncodeBlock(noise.data(), noise.size(), unchecked);
  double oursUnchecked = BestSeconds(runs, [&] {
    quorvel::UnpackBlock(uncheckedBlock.data(), uncheckedBlock.size(), out.data(), out.size());
  });
  uint32_t sum = 0;
  double checksum = BestSeconds(runs, [&] { sum += quorvel::BlockChecksum(noise.data(), noise.size()); });
  double copy = BestSeconds(runs, [&] { std::memcpy(out.data(), noise.data(), noise.size()); });
  std::printf("\nraw runs: %zu random bytes -> block of %zu bytes (%s)\n", noise.size(), block.size(),
              written == noise.size() ? "decodes correctly" : "DECODE MISMATCH");
  std::printf("  UnpackBlock %.1f MB/s (without checksum %.1f MB/s; checksum alone %.1f MB/s)\n",
              MBps(noise.size(), ours), MBps(noise.size(), oursUnchecked), MBps(noise.size(), checksum));
  // The size cancels out, so a quotient of times is one of speeds: 1 ms for memcpy and 4 ms for
  // decoding print 0.25.
  std::printf("  memcpy %.1f MB/s; UnpackBlock/memcpy %.2f, without checksum %.2f\n",
              MBps(noise.size(), copy), copy / ours, copy / oursUnchecked);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR [RUNS]\n", argv[0]);
    return 2;
  }
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  int level = argc > 3 ? std::atoi(argv[3]) : quorvel::kDefaultBlockLevel;
  std::vector<std::filesystem::path> files;
  // Only files directly in the folder count; subfolders are not entered.
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps the rows of two runs comparable.
  std::sort(files.begin(), files.end());
  std::printf("encoder level %d; decode speeds are MB/s of output, best of %d runs; zlib is level 9\n",
              level, runs);
  std::printf("%-28s %10s %10s %10s %6s %9s %9s %9s %6s\n", "file", "original", "ours", "zlib",
              "ratio", "ours", "ref.loop", "zlib", "speed");
  Totals totals;
  bool ok = true;
  // The &= does not short-circuit, so the remaining files are still measured after a mismatch,
  // which then shows in the exit code.
  for (const auto& path : files) ok &= BenchFile(path.filename().string(), ReadFile(path), runs, level, &totals);
  std::printf("%-28s %10.0f %10.0f %10.0f %6.3f %9.1f %9.1f %9.1f %6.2f\n", "TOTAL", totals.original,
              totals.ours, totals.zlib, totals.ours / totals.zlib, MBps(totals.original, totals.oursTime),
              MBps(totals.original, totals.referenceTime), MBps(totals.original, totals.zlibTime),
              totals.zlibTime / totals.oursTime);
  std::printf("ratio = our size / zlib size; speed = our decode speed / zlib's\n");
  std::printf("encoding: %.1f s for %.1f MB (%.1f MB/s)\n", totals.encodeTime, totals.original / 1e6,
              MBps(totals.original, totals.encodeTime));
  BenchRawRuns(runs);
  return ok ? 0 : 1;
}
