/*
 * Times decode_notification_payload and decode_action_data on nlohmann::json values parsed once
 * before each loop, so only the decoding is measured. The cases are a payload as an object with a
 * data object, a payload as an array whose third element is itself an array, a payload whose
 * action is an object instead of a text, and action data as an object with a null field.
 */
#include <benchmark/benchmark.h>

#include "services/notifications/notification_records.h"

namespace corvanta::services {
namespace {

void BM_DecodePayloadObject(benchmark::State& state) {
  const auto payload = nlohmann::json::parse(
      R"({"title":"New message","message":"Alice: are we still on for lunch?","data":{"action":"OPEN_CHAT","chatId":"c-4711","message":"m"}})");
  for (auto _ : state) benchmark::DoNotOptimize(decode_notification_payload(payload));
}
BENCHMARK(BM_DecodePayloadObject);

void BM_DecodePayloadArray(benchmark::State& state) {
  const auto payload = nlohmann::json::parse(R"(["New message","Alice: lunch?",["OPEN_URL",null,"https://x.example/a",null]])");
  for (auto _ : state) benchmark::DoNotOptimize(decode_notification_payload(payload));
}
BENCHMARK(BM_DecodePayloadArray);

void BM_DecodePayloadFailure(benchmark::State& state) {
  // Here the action is an object holding a number, where the first case has a text.
  const auto payload = nlohmann::json::parse(R"({"title":"T","message":"M","data":{"action":{"OPEN_CHAT":1.5}}})");
  for (auto _ : state) benchmark::DoNotOptimize(decode_notification_payload(payload));
}
BENCHMARK(BM_DecodePayloadFailure);

void BM_DecodeActionDataObject(benchmark::State& state) {
  const auto data = nlohmann::json::parse(R"({"type":"OPEN_URL","url":"https://x.example/a?b=c","chatId":null})");
  for (auto _ : state) benchmark::DoNotOptimize(decode_action_data(data));
}
BENCHMARK(BM_DecodeActionDataObject);

}  // namespace
}  // namespace corvanta::services
