/*
 * Parses a compiled gettext catalogue into a map from key to text. Load reads the whole file,
 * accepts the magic word in either byte order, checks every table entry and string against the
 * file's size, and replaces m_texts only once all entries have loaded. On any failure m_texts
 * stays empty. Find builds the stored key from an optional context and the key.
 */
#include "i18n/MoCatalogue.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace i18n {

namespace {

constexpr uint32_t MO_MAGIC = 0x950412de;

uint32_t Word(const std::string& data, size_t at, bool swapped) {
  uint32_t w = 0;
  // Assembles a little-endian word from four bytes; a swapped file has its word reversed
  // afterwards.
  for (int i = 0; i < 4; ++i) w |= static_cast<uint32_t>(static_cast<unsigned char>(data[at + i])) << (8 * i);
  if (swapped) w = (w >> 24) | ((w >> 8) & 0xff00) | ((w << 8) & 0xff0000) | (w << 24);
  return w;
}

}  // namespace

bool MoCatalogue::Load(const std::string& path) {
  m_texts.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file shorter than this cannot hold the header words read at offsets 0, 8, 12 and 16.
  if (data.size() < 28) return false;
  bool swapped = false;
  if (Word(data, 0, false) != MO_MAGIC) {
    if (Word(data, 0, true) != MO_MAGIC) return false;
    swapped = true;
  }
  // 64-bit values keep count * 8 and the offset sums from wrapping around 32 bits.
  const uint64_t count = Word(data, 8, swapped);
  const uint64_t keys = Word(data, 12, swapped), texts = Word(data, 16, swapped);
  // Each table entry is 8 bytes, a length and then an offset, so both whole tables must lie inside
  // the file.
  if (keys + count * 8 > data.size() || texts + count * 8 > data.size()) return false;
  // A string: its length and offset in the table; it must end in a NUL inside the file.
  const auto string = [&](uint64_t table, uint64_t i, std::string& out) {
    const uint64_t length = Word(data, table + i * 8, swapped), offset = Word(data, table + i * 8 + 4, swapped);
    // Using >= keeps the terminating NUL's index inside the data.
    if (offset + length >= data.size() || data[offset + length] != '\0') return false;
    out.assign(data, offset, length);
    return true;
  };
  std::unordered_map<std::string, std::string> loaded;
  for (uint64_t i = 0; i < count; ++i) {
    std::string key, text;
    if (!string(keys, i, key) || !string(texts, i, text)) return false;
    // The header (empty key) and plural forms (a NUL inside the key) are not looked up here.
    if (key.empty() || key.find('\0') != std::string::npos) continue;
    // With a duplicate key, emplace keeps the first text.
    loaded.emplace(std::move(key), std::move(text));
  }
  m_texts = std::move(loaded);
  return true;
}

const char* MoCatalogue::Find(const char* key, const char* context) const {
  // Context "menu" with key "Open" looks up "menu\004Open".
  const std::string full = context ? std::string(context) + '\004' + key : std::string(key);
  const auto it = m_texts.find(full);
  // The pointer stays valid only until the next Load.
  return it == m_texts.end() ? nullptr : it->second.c_str();
}

}  // namespace i18n
