/*
 * Checks the perfect-hash layout builder against the lookup map that consumes its output. Each key
 * set becomes a layout made of a seed, one displacement pair per bucket and a slot-to-key index
 * list. The keys are copied into entries in slot order, and the map built from those three parts
 * must find every key and reject near misses. Further cases check that equal input gives an equal
 * layout, that no keys give an empty but usable map, and that a repeated key makes the builder
 * throw std::invalid_argument.
 */
#include "perfect_hash_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvanta::generators {
namespace {

// Holds only a view of the key, so a found entry can be compared with the probed string. The views
// point into the KeySet strings, which live as long as the range-for over key_sets() runs.
struct Entry {
  std::string_view key;
};

// Produces count keys of the form prefix + i + suffix for i from 0 to count-1; numbered("/f", 3,
// "") gives /f0, /f1 and /f2.
std::vector<std::string> numbered(const std::string& prefix, int count, const std::string& suffix) {
  std::vector<std::string> keys;
  for (int i = 0; i < count; ++i) keys.push_back(prefix + std::to_string(i) + suffix);
  return keys;
}

struct KeySet {
  const char* name;
  std::vector<std::string> keys;
};

// Each set stresses a different case: a single key, the empty string among short keys, keys
// differing only in letter case, a long shared prefix, keys that diverge only after the eighth
// byte, and 2000 keys.
std::vector<KeySet> key_sets() {
  return {
      {"one key", {"/splashscreen.html"}},
      {"empty key among others", {"", "/", "//"}},
      {"the front-end folder",
       {"/splashscreen.html", "/splash-icon.png", "/logo.png", "/icon.png", "/logo.svg", "/tray-icon.png",
        "/index.html", "/assets/index-JRMrPWdJ.js", "/assets/index-zz2qmvFA.css", "/mark.svg", "/window.svg",
        "/assets/script.svg"}},
      {"letter case only", {"/a", "/A", "/ab", "/aB", "/Ab", "/AB"}},
      {"long shared prefix", numbered("/assets/some/deep/folder/of/generated/files/chunk-", 40, ".js")},
      {"differ past eight bytes", {"/abcdefgh1", "/abcdefgh2", "/abcdefgh12", "/abcdefgh21"}},
      {"many keys", numbered("/f", 2000, "")},
  };
}

TEST(PerfectHashBuilder, FindsEveryKeyInItsSlotAndNothingElse) {
  for (const KeySet& set : key_sets()) {
    const std::vector<std::string_view> keys(set.keys.begin(), set.keys.end());
    const PerfectHashLayout layout = build_perfect_hash(keys);
    ASSERT_EQ(layout.slot_keys.size(), keys.size()) << set.name;
    // There is one displacement per five keys, rounded up. For the 12-key folder set, (12+4)/5 =
    // 3, and a single key gives (1+4)/5 = 1.
    EXPECT_EQ(layout.displacements.size(), (keys.size() + 4) / 5) << set.name;

    std::vector<Entry> entries;
    // slot_keys[i] is the index in keys of the key stored in slot i, so entries come out in slot
    // order, the order the map is given them in.
    for (std::size_t key : layout.slot_keys) entries.push_back({keys.at(key)});
    const fw::PerfectHashMap<Entry> map{layout.seed, layout.displacements, entries};
    for (const std::string& key : set.keys) {
      const Entry* found = map.find(key);
      ASSERT_NE(found, nullptr) << set.name << ": " << key;
      EXPECT_EQ(found->key, key);
      // Appending a slash or a NUL, or prefixing x, makes a near-miss probe. A probe is checked
      // only when it is not itself a key. In the empty-key set, for example, "/" + "/" is "//",
      // which is a real key and must be found.
      for (const std::string& other : {key + "/", key + '\0', "x" + key}) {
        if (std::find(set.keys.begin(), set.keys.end(), other) == set.keys.end()) {
          EXPECT_EQ(map.find(other), nullptr) << set.name << ": " << other;
        }
      }
    }
  }
}

TEST(PerfectHashBuilder, SameKeysGiveTheSameLayout) {
  const std::vector<std::string_view> keys = {"/index.html", "/logo.svg", "/icon.png"};
  const PerfectHashLayout a = build_perfect_hash(keys);
  const PerfectHashLayout b = build_perfect_hash(keys);
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.slot_keys, b.slot_keys);
  ASSERT_EQ(a.displacements.size(), b.displacements.size());
  for (std::size_t i = 0; i < a.displacements.size(); ++i) {
    EXPECT_EQ(a.displacements[i].d1, b.displacements[i].d1);
    EXPECT_EQ(a.displacements[i].d2, b.displacements[i].d2);
  }
}

TEST(PerfectHashBuilder, NoKeysGiveAnEmptyMap) {
  const PerfectHashLayout layout = build_perfect_hash({});
  EXPECT_TRUE(layout.displacements.empty());
  EXPECT_TRUE(layout.slot_keys.empty());
  // With no keys the map gets an empty entry list, and both the empty string and an ordinary path
  // must miss.
  const fw::PerfectHashMap<Entry> map{layout.seed, layout.displacements, {}};
  EXPECT_EQ(map.find(""), nullptr);
  EXPECT_EQ(map.find("/index.html"), nullptr);
}

TEST(PerfectHashBuilder, DuplicateKeysAreRefused) {
  const std::vector<std::string_view> keys = {"/a", "/b", "/a"};
  EXPECT_THROW(build_perfect_hash(keys), std::invalid_argument);
}

}  // namespace
}  // namespace corvanta::generators
