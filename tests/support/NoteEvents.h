#pragma once

#include "engine/NoteRecord.h"

#include <cstdint>

namespace vantrel::test
{

/** A note record as the held-note state hands it to a voice (velocity 0: a release), with its
    key tracking filled in; the offset is taken as given, unclamped.
*/
inline NoteRecord noteEvent (int32_t note, int32_t velocity, int32_t offset, uint64_t age, int32_t channel = 0)
{
    NoteRecord r;
    r.note = note;
    r.velocity = velocity;
    r.channel = channel;
    r.keyTrack = static_cast<float> (note - 60) / 60.0f;
    r.offset = offset;
    r.age = age;
    return r;
}

} // namespace vantrel::test
