// Copyright 2026 The checked developers
// SPDX-License-Identifier: BSL-1.0

// integer-bench: Integer and its kernels against what a user would write
// instead, on Google Benchmark. The array workloads are in array_bench.cpp,
// the scalar operators' dependent chains in chain_bench.cpp, the text
// workloads in text_bench.cpp; bench/ratios.py turns the JSON
// output into tables, and bench/run builds, runs and prints them.
//
// The context of the output names the processor, its vector extensions and
// the kernel set checked::bulk_target() reports.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "checked/bulk.h"
#include "common.h"

namespace {

// The value of the first /proc/cpuinfo line whose key is `key`, or "".
std::string CpuInfo(std::string_view key) {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    const std::string::size_type colon = line.find(':');
    if (colon == std::string::npos) {
      continue;
    }
    std::string_view name(line.data(), colon);
    name = name.substr(0, name.find_last_not_of(" \t") + 1);
    if (name == key) {
      return line.substr(std::min(line.size(), colon + 2));
    }
  }
  return "";
}

// The SIMD extensions among the processor's flags (x86) or features (Arm):
// SSE4, AVX, AVX-512, NEON (asimd), SVE.
std::string VectorExtensions() {
  std::string flags = CpuInfo("flags");
  if (flags.empty()) {
    flags = CpuInfo("Features");
  }
  std::istringstream words(flags);
  std::string extensions;
  std::string word;
  while (words >> word) {
    for (const std::string_view prefix : {"sse4", "avx", "asimd", "sve"}) {
      if (word.starts_with(prefix)) {
        extensions += (extensions.empty() ? "" : " ") + word;
        break;
      }
    }
  }
  return extensions.empty() ? "unknown" : extensions;
}

std::string Processor() {
  std::string model = CpuInfo("model name");
  if (model.empty()) {
    model = CpuInfo("CPU part");  // Arm: the part number alone.
  }
  return model.empty() ? "unknown" : model;
}

}  // namespace

int main(int argc, char** argv) {
  checked_bench::RegisterArrays();
  checked_bench::RegisterChains();
  checked_bench::RegisterTexts();
  benchmark::AddCustomContext("processor", Processor());
  benchmark::AddCustomContext("vector_extensions", VectorExtensions());
  benchmark::AddCustomContext("bulk_target",
                              std::string(checked::bulk_target()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
