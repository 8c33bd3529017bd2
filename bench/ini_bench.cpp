// The settings file: Load plus Save of the full file against the floor of a
// durable replacement (write, fsync, rename of the same bytes), and Load of
// 10 MB of garbage against a plain read of the same file, with the most heap
// memory that Load held at once.

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "bench_support.h"
#include "core/settings/led_settings.h"
#include "summary_reporter.h"

namespace {

constexpr std::size_t kGarbageBytes = 10u * 1024u * 1024u;
constexpr double kSaveTarget = 1.5;
constexpr double kGarbageTimeTarget = 10.0;
constexpr double kGarbagePeakPerByte = 3.0;

std::string ReadAll(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct CIniFiles {
  std::string m_strFull;
  std::string m_strFullText;
  std::string m_strScratch;
  std::string m_strGarbage;
};

const CIniFiles& Files() {
  static CIniFiles s_files;
  if (s_files.m_strFull.empty()) {
    const std::string strDir = MakeTempDir();
    s_files.m_strFull = strDir + "/full.ini";
    s_files.m_strScratch = strDir + "/scratch.ini";
    s_files.m_strGarbage = strDir + "/garbage.ini";
    gb::CLedSettings settings(s_files.m_strFull.c_str());
    settings.Save(); // all 30 keys
    s_files.m_strFullText = ReadAll(s_files.m_strFull);
    // Garbage: bytes of every value, brackets, equals signs and line breaks
    // among them, from a fixed generator so every run reads the same file.
    std::string strGarbage(kGarbageBytes, '\0');
    std::uint32_t nState = 12345u;
    for (char& c : strGarbage) {
      nState = nState * 1664525u + 1013904223u;
      c = static_cast<char>(nState >> 24);
    }
    std::ofstream(s_files.m_strGarbage, std::ios::binary) << strGarbage;
  }
  return s_files;
}

void LoadSave(benchmark::State& state) {
  const CIniFiles& files = Files();
  for (auto _ : state) {
    gb::CLedSettings settings(files.m_strFull.c_str());
    settings.Load();
    settings.Save();
  }
}

void DurableWrite(benchmark::State& state) {
  const CIniFiles& files = Files();
  const std::string strTemp = files.m_strScratch + ".tmp";
  for (auto _ : state) {
    const int fd = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, files.m_strFullText.data(), files.m_strFullText.size()) < 0 ||
        fsync(fd) != 0) {
      state.SkipWithError("cannot write the scratch file");
    }
    close(fd);
    std::rename(strTemp.c_str(), files.m_strScratch.c_str());
  }
}

void LoadGarbage(benchmark::State& state) {
  const CIniFiles& files = Files();
  std::size_t nPeak = 0;
  for (auto _ : state) {
    const std::size_t nLive = ThreadAllocCounts().m_nLiveBytes;
    ResetThreadAllocPeak();
    {
      gb::CLedSettings settings(files.m_strGarbage.c_str());
      settings.Load();
      benchmark::DoNotOptimize(settings.m_nModuleWidth);
    }
    const std::size_t nHeld = ThreadAllocCounts().m_nPeakBytes - nLive;
    nPeak = nHeld > nPeak ? nHeld : nPeak;
  }
  state.counters["peak_per_file_byte"] =
      static_cast<double>(nPeak) / static_cast<double>(kGarbageBytes);
}

void ReadGarbage(benchmark::State& state) {
  const CIniFiles& files = Files();
  for (auto _ : state) {
    std::string strText = ReadAll(files.m_strGarbage);
    benchmark::DoNotOptimize(strText.data());
  }
}

benchmark::internal::Benchmark* Register(const char* szName, void (*fn)(benchmark::State&)) {
  return benchmark::RegisterBenchmark(szName, fn)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(0.2)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);
}

} // namespace

void RegisterIniBenchmarks() {
  Register("ini/durable_write_same_bytes", DurableWrite);
  Register("ini/load_save_full", LoadSave);
  Register("ini/read_10mb", ReadGarbage);
  Register("ini/load_10mb_garbage", LoadGarbage);
  AddRatio({"ini load+save / durable write", "ini/load_save_full", "ini/durable_write_same_bytes",
            kSaveTarget});
  AddRatio({"ini load of 10 MB garbage / plain read", "ini/load_10mb_garbage", "ini/read_10mb",
            kGarbageTimeTarget});
  AddCounterLimit({"ini load of 10 MB garbage: peak heap / file size", "ini/load_10mb_garbage",
                   "peak_per_file_byte", kGarbagePeakPerByte});
}
