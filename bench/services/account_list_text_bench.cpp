/*
 * Times write_account_list and read_account_list: a full index written, then read back, a short
 * list dense with escapes, and a list that holds a number. Each input is built once before its
 * loop, so only the call is measured, and DoNotOptimize keeps each result from being discarded.
 */
#include <benchmark/benchmark.h>

#include "services/credentials/account_list_text.h"

namespace corvanta::services {
namespace {

// An index near the password limit: 38 e-mails of 30 characters.
AccountList full_index() {
  AccountList accounts;
  // i runs from 10 to 47, so every entry is 26 letters, '@', two digits and 'x': 38 entries of 30
  // characters each.
  for (int i = 10; i < 48; ++i) accounts.push_back(std::string(26, 'a') + "@" + std::to_string(i) + "x");
  return accounts;
}

void BM_WriteAccountList(benchmark::State& state) {
  const AccountList accounts = full_index();
  for (auto _ : state) benchmark::DoNotOptimize(write_account_list(accounts));
}
BENCHMARK(BM_WriteAccountList);

void BM_ReadAccountList(benchmark::State& state) {
  const std::string text = write_account_list(full_index());
  for (auto _ : state) benchmark::DoNotOptimize(read_account_list(text));
}
BENCHMARK(BM_ReadAccountList);

void BM_ReadAccountListWithEscapes(benchmark::State& state) {
  const std::string text = R"([ "a\u00e9\ud83d\ude00@x" , "b\"\\\/@x", "c\n@x" ])";
  for (auto _ : state) benchmark::DoNotOptimize(read_account_list(text));
}
BENCHMARK(BM_ReadAccountListWithEscapes);

void BM_ReadDamagedAccountList(benchmark::State& state) {
  const std::string text = R"(["a@x","b@x",1.5])";
  for (auto _ : state) benchmark::DoNotOptimize(read_account_list(text));
}
BENCHMARK(BM_ReadDamagedAccountList);

}  // namespace
}  // namespace corvanta::services
