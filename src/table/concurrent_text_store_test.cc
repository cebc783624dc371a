#include "table/concurrent_text_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tabloom {
namespace {

// Threads filing overlapping texts at once: each distinct text is stored
// once, with one handle, and the handles are 0 to the number of texts - 1.
// A pool that takes the storage over keeps every view valid once the store
// is gone.
TEST(ConcurrentTextStoreTest, StoresEachTextOnceForAllThreads) {
  constexpr std::size_t kThreads = 4;
  constexpr int kTexts = 5000;
  std::vector<std::string> texts;
  for (int i = 0; i < kTexts; ++i) texts.push_back("text " + std::to_string(i));
  texts.push_back(std::string(100000, 'y'));
  auto store = std::make_unique<ConcurrentTextStore>();
  std::vector<std::vector<StoredText>> seen(kThreads);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread walks the texts from another start.
      for (std::size_t i = 0; i < texts.size(); ++i)
        seen[t].push_back(store->Intern(texts[(i + 1000 * t) % texts.size()]));
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_EQ(store->size(), texts.size());
  std::size_t bytes = 0;
  for (const std::string& text : texts) bytes += text.size();
  EXPECT_EQ(store->TextBytes(), bytes);

  std::set<std::uint32_t> handles;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const StoredText first = seen[0][i];
    handles.insert(first.handle);
    EXPECT_EQ(first.text, texts[i]);
    for (std::size_t t = 1; t < kThreads; ++t) {
      const StoredText other = seen[t][(i + texts.size() - 1000 * t) % texts.size()];
      ASSERT_EQ(other.handle, first.handle) << i;
      ASSERT_EQ(other.text.data(), first.text.data()) << i;
    }
  }
  EXPECT_EQ(handles.size(), texts.size());
  EXPECT_EQ(*handles.rbegin(), texts.size() - 1);

  TextPool pool;
  for (const StoredText& stored : seen[0]) pool.AddStored(stored.text);
  store->MoveStorageTo(pool);
  EXPECT_EQ(store->size(), 0u);
  store.reset();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(pool.Get(static_cast<TextId>(i)), texts[i]) << i;
  }
  // Texts added without filing are found by a later `Intern`.
  EXPECT_EQ(pool.Intern(texts[17]), static_cast<TextId>(17));
  EXPECT_EQ(pool.Intern("new"), static_cast<TextId>(texts.size()));
}

}  // namespace
}  // namespace tabloom
