#pragma once

// A buffered writer of answer text: pieces are gathered in one buffer and handed to the sink in
// large pieces (about a megabyte), so an answer of a million lines costs a few hundred writes and
// no string per line. A hot loop asks for room for its longest line once, writes into it directly
// and moves past what it wrote. The sink returns false when a piece could not be written; from
// then on the output only counts as failed and hands nothing more on. Owns its buffer; not
// copyable. Every operation is O(1) amortized per byte written.

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Output {
 public:
  using Sink = std::function<bool(std::string_view)>;

  explicit Output(Sink sink, std::size_t capacity = std::size_t{1} << 20)
      : sink(std::move(sink)), capacity(capacity), buffer(new char[capacity]), end(buffer.get()) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // A place to write at least `bytes` bytes at, valid until the next call. A request larger
  // than the buffer (a line around a code of kilobytes) grows it.
  char* room(std::size_t bytes) {
    if (static_cast<std::size_t>(buffer.get() + capacity - end) < bytes) {
      handOn();
      if (bytes > capacity) grow(bytes);
    }
    return end;
  }
  // Marks the bytes up to `written`, at most as many as room() promised, as written.
  void advance(char* written) { end = written; }

  void write(std::string_view text) {
    if (text.size() > capacity) {
      handOn();
      deliver(text);
      return;
    }
    char* at = room(text.size());
    std::memcpy(at, text.data(), text.size());
    end = at + text.size();
  }
  void put(char c) { *room(1) = c, ++end; }

  // Hands everything written on to the sink; true iff every piece so far was written.
  bool finish() {
    handOn();
    return !failedSoFar;
  }

  // True iff a piece could not be written.
  bool failed() const { return failedSoFar; }

 private:
  void handOn() {
    deliver(std::string_view(buffer.get(), static_cast<std::size_t>(end - buffer.get())));
    end = buffer.get();
  }
  void grow(std::size_t bytes) {
    capacity = bytes;
    buffer.reset(new char[capacity]);
    end = buffer.get();
  }
  void deliver(std::string_view piece) {
    if (!failedSoFar && !piece.empty() && !sink(piece)) failedSoFar = true;
  }

  Sink sink;
  std::size_t capacity;
  std::unique_ptr<char[]> buffer;
  char* end;
  bool failedSoFar = false;
};

// What write(out) puts out, gathered in one string: a piece of text written once to be copied
// many times. O(its length).
template <typename Write>
std::string gatheredText(Write write) {
  std::string text;
  Output out([&text](std::string_view piece) {
    text += piece;
    return true;
  });
  write(out);
  out.finish();
  return text;
}
