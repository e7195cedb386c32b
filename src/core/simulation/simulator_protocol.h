// The messages between NgspiceSession and its child process, quarnel-simulator, over the
// child's standard input (requests) and standard output (replies).
//
// A frame is one kind byte, the payload length (4 bytes) and the payload. Payload fields are
// written one after the other: numbers in the machine's own byte order (both ends run on the
// same machine), doubles as their 8 bytes so that every value crosses exactly, texts as their
// length followed by their bytes. Standard library only: the helper program includes it too.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::core::simulation::protocol {

// Requests.
inline constexpr char loadRequest = 'L';   // texts: the circuit's lines
inline constexpr char alterRequest = 'A';  // text device, double value
inline constexpr char acRequest = 'R';     // text command ("ac lin 1000 20 2000"), text node
inline constexpr char quitRequest = 'Q';   // no payload; the helper ends

// Replies.
inline constexpr char readyReply = 'H';        // after start: the library is loaded
inline constexpr char unavailableReply = 'U';  // after start: text why not; the helper ends
inline constexpr char doneReply = 'D';         // u8 failed, texts: the simulator's messages
inline constexpr char resultsReply = 'V';      // texts messages, doubles frequencies,
                                               // u8 has voltage, doubles re/im pairs
inline constexpr char endedReply = 'X';        // texts: the simulator ended itself; helper ends

// The largest payload either side accepts: a longer announced length is a corrupt frame.
inline constexpr std::uint32_t largestPayload = 1u << 30;
inline constexpr std::size_t headerSize = 5;

class Writer {
  public:
    explicit Writer(char kind) : bytes_(headerSize, '\0') { bytes_[0] = kind; }
    Writer& byte(std::uint8_t v) { return raw(&v, 1); }
    Writer& count(std::uint32_t v) { return raw(&v, sizeof v); }
    Writer& number(double v) { return raw(&v, sizeof v); }
    Writer& text(std::string_view v) {
        count(static_cast<std::uint32_t>(v.size()));
        return raw(v.data(), v.size());
    }
    Writer& texts(const std::vector<std::string>& v) {
        count(static_cast<std::uint32_t>(v.size()));
        for (const auto& t : v)
            text(t);
        return *this;
    }
    Writer& numbers(const std::vector<double>& v) {
        count(static_cast<std::uint32_t>(v.size()));
        return raw(v.data(), v.size() * sizeof(double));
    }
    // The whole frame, its length filled in.
    const std::string& frame() {
        const auto length = static_cast<std::uint32_t>(bytes_.size() - headerSize);
        std::memcpy(bytes_.data() + 1, &length, sizeof length);
        return bytes_;
    }

  private:
    Writer& raw(const void* p, std::size_t n) {
        if (n > 0) bytes_.append(static_cast<const char*>(p), n);
        return *this;
    }
    std::string bytes_;
};

// Reads the fields of one payload; a read past its end sets `failed` and gives zeros.
class Reader {
  public:
    explicit Reader(std::string_view payload) : rest_(payload) {}
    bool failed = false;
    bool atEnd() const { return rest_.empty(); }
    std::uint8_t byte() {
        std::uint8_t v = 0;
        raw(&v, 1);
        return v;
    }
    std::uint32_t count() {
        std::uint32_t v = 0;
        raw(&v, sizeof v);
        return v;
    }
    double number() {
        double v = 0;
        raw(&v, sizeof v);
        return v;
    }
    std::string text() {
        const std::uint32_t n = count();
        if (n > rest_.size()) return fail();
        std::string v(rest_.substr(0, n));
        rest_.remove_prefix(n);
        return v;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> v(fitting(count(), sizeof(std::uint32_t)));
        for (auto& t : v)
            t = text();
        return v;
    }
    std::vector<double> numbers() {
        std::vector<double> v(fitting(count(), sizeof(double)));
        raw(v.data(), v.size() * sizeof(double));
        return v;
    }

  private:
    // A count of items of at least `size` bytes each that the payload can hold, else 0.
    std::size_t fitting(std::uint32_t n, std::size_t size) {
        if (n > rest_.size() / size) {
            fail();
            return 0;
        }
        return n;
    }
    void raw(void* p, std::size_t n) {
        if (n > rest_.size()) {
            fail();
            return;
        }
        if (n == 0) return;
        std::memcpy(p, rest_.data(), n);
        rest_.remove_prefix(n);
    }
    std::string fail() {
        failed = true;
        rest_ = {};
        return {};
    }
    std::string_view rest_;
};

// The kind and payload length of a frame header (headerSize bytes).
inline std::uint32_t payloadLength(const char* header) {
    std::uint32_t length = 0;
    std::memcpy(&length, header + 1, sizeof length);
    return length;
}

}  // namespace quarnel::core::simulation::protocol
