// The settings file: Load plus Save of the full file against the floor of a
// durable replacement (write, fsync, rename of the same bytes), and Load of
// 10 MB of garbage against a plain read of the same file, with the most heap
// memory that Load held at once. Then the worst cases of memory for a file
// at the size cap: 64 MiB of two-byte key lines under [Module], and 64 MiB
// of three-byte section headers, each loaded, and loaded and saved, with
// the most heap held at once against the file's size.

#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "bench_support.h"
#include "core/settings/ini_document.h"
#include "core/settings/led_settings.h"
#include "summary_reporter.h"

namespace {

constexpr std::size_t kGarbageBytes = 10u * 1024u * 1024u;
constexpr double kSaveTarget = 1.5;
constexpr double kGarbageTimeTarget = 10.0;
constexpr double kGarbagePeakPerByte = 3.0;
// The reader's bound for any file it accepts, the save's included.
constexpr double kPeakPerByte = 3.0;
constexpr std::size_t kCapBytes = gb::kMaxIniBytes;
constexpr std::size_t kSaveRoomBytes = 4096;

std::string ReadAll(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct CIniFiles {
  std::string m_strFull;
  std::string m_strFullText;
  std::string m_strScratch;
  std::string m_strGarbage;
  std::string m_strTinyKeys;
  std::string m_strTinySections;
};

// A file just under the cap, with room for the keys a save adds (a file
// over the cap is neither read nor replaced): the head, then the line
// repeated.
void WriteCapFile(const std::string& strPath, const std::string& strHead,
                  const std::string& strLine) {
  std::string strText = strHead;
  strText.reserve(kCapBytes + strLine.size());
  while (strText.size() + strLine.size() <= kCapBytes - kSaveRoomBytes)
    strText += strLine;
  std::ofstream(strPath, std::ios::binary) << strText;
}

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
    s_files.m_strTinyKeys = strDir + "/tiny_keys.ini";
    WriteCapFile(s_files.m_strTinyKeys, "[Module]\n", "a\n");
    s_files.m_strTinySections = strDir + "/tiny_sections.ini";
    WriteCapFile(s_files.m_strTinySections, "", "[]\n");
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

// Load (and Save when bSave) of the file, with the most heap held at once
// per byte of the file as the counter "peak_per_file_byte".
void PeakOf(benchmark::State& state, const std::string& strPath, bool bSave) {
  std::size_t nPeak = 0;
  std::size_t nFileBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    nFileBytes = static_cast<std::size_t>(std::filesystem::file_size(strPath, ec));
    state.ResumeTiming();
    const std::size_t nLive = ThreadAllocCounts().m_nLiveBytes;
    ResetThreadAllocPeak();
    {
      gb::CLedSettings settings(strPath.c_str());
      settings.Load();
      benchmark::DoNotOptimize(settings.m_nModuleWidth);
      if (bSave)
        settings.Save();
    }
    const std::size_t nHeld = ThreadAllocCounts().m_nPeakBytes - nLive;
    nPeak = nHeld > nPeak ? nHeld : nPeak;
  }
  state.counters["peak_per_file_byte"] =
      static_cast<double>(nPeak) / static_cast<double>(nFileBytes > 0 ? nFileBytes : 1);
  state.counters["file_mib"] = static_cast<double>(nFileBytes) / (1024.0 * 1024.0);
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
  struct CCapCase {
    const char* szName;
    std::string CIniFiles::*pPath;
    bool bSave;
  };
  static const CCapCase kCapCases[] = {
      {"ini/load_64mib_tiny_keys", &CIniFiles::m_strTinyKeys, false},
      {"ini/load_save_64mib_tiny_keys", &CIniFiles::m_strTinyKeys, true},
      {"ini/load_64mib_tiny_sections", &CIniFiles::m_strTinySections, false},
      {"ini/load_save_64mib_tiny_sections", &CIniFiles::m_strTinySections, true},
  };
  for (const CCapCase& c : kCapCases) {
    benchmark::RegisterBenchmark(
        c.szName, [c](benchmark::State& st) { PeakOf(st, Files().*c.pPath, c.bSave); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    AddCounterLimit({std::string(c.szName) + ": peak heap / file size", c.szName,
                     "peak_per_file_byte", kPeakPerByte});
  }
  AddCounterLimit({"ini load of 10 MB garbage: peak heap / file size", "ini/load_10mb_garbage",
                   "peak_per_file_byte", kGarbagePeakPerByte});
}
