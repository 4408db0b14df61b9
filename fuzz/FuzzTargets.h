#pragma once
// The entry points the fuzzers drive, shared with the regression test that
// replays every input a fuzzer once crashed on. Each takes arbitrary bytes
// and must never crash, leak or invoke undefined behaviour; bad input is
// expected to be refused with the module's own error.

#include <cstddef>
#include <cstdint>

int FuzzContent(const std::uint8_t *data, std::size_t size);
int FuzzIntList(const std::uint8_t *data, std::size_t size);
int FuzzInputScript(const std::uint8_t *data, std::size_t size);
int FuzzNativeMessages(const std::uint8_t *data, std::size_t size);
