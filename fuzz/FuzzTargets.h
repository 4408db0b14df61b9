#pragma once
// The entry points the fuzzers drive, shared with the regression test that
// replays every input a fuzzer once crashed on. Each takes arbitrary bytes
// and must never crash, leak or invoke undefined behaviour; bad input is
// expected to be refused with the module's own error.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// A scene's JSON text, built with the shipped content folder behind it,
/// so it can list the real prefabs and include the real maps; then two
/// frames.
int FuzzContent(const std::uint8_t *data, std::size_t size);
/// FuzzContent's work: the objects of the scene built, 0 when it is refused.
std::size_t FuzzContentObjects(const std::uint8_t *data, std::size_t size);
int FuzzIntList(const std::uint8_t *data, std::size_t size);
int FuzzInputScript(const std::uint8_t *data, std::size_t size);
/// A stored leaving time ("OfflineTime") as the offline panel reads it: the
/// clock's Parse in the classic locale, and what the panel does with a
/// reading it accepts (the time away from now).
int FuzzOfflineTime(const std::uint8_t *data, std::size_t size);
/// The real scene, loaded from the content folder and started; the bytes are
/// records ending at a NUL, each led by one byte:
///   0 .. R-1    a native message to receiver R of the scene (MyADManager's
///               rewards, the publisher answers), the record's text its
///               argument
///   R .. 125    a click on a button of the scene, by its place
///   126         a click on the button whose path is the text
///   127         a message to any name: "object\x01method\x01argument"
///   128 .. 255  run 1 to 128 frames
int FuzzNativeMessages(const std::uint8_t *data, std::size_t size);
/// The receivers FuzzNativeMessages picks from, in order: object name and
/// method.
std::vector<std::pair<std::string, std::string>> FuzzNativeReceivers();
