#pragma once
// What the fuzz targets share: a property check that stops the run with a
// message, and a message sink that keeps quiet.

#include "frontend/message_port.hpp"

#include <cstdio>
#include <cstdlib>

namespace tarnwick {

#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);    \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)

// Counts the messages instead of showing them.
class QuietSink final : public MessageSink {
public:
    QuietSink() : previous_(SetMessageSink(this)) {}
    ~QuietSink() override { SetMessageSink(previous_); }
    QuietSink(const QuietSink&) = delete;
    QuietSink& operator=(const QuietSink&) = delete;

    MsgResult Show(MsgType, const std::string&, MsgButtons) override
    {
        ++count;
        return MsgResult::OK;
    }

    int count = 0;

private:
    MessageSink* previous_;
};

} // namespace tarnwick
