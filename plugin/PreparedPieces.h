#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

/** Plays a block of `blockLength` samples in pieces of at most `pieceLength` (above 0): for each
    piece in order, `pieceMidi` gets the events of `midi` that fall in it, at positions clamped into
    the block and counted from the piece's start, then `playPiece (start, length)` runs. Hosts send
    blocks longer than they prepared for; the wrapper's buffers and the processor's are sized for
    the prepared length, so each splits such a block this way (the wrapper for its own scratch
    buffers, the processor for hosts that reach it through other wrappers). `pieceMidi` grows only
    for more events than it was sized for.
*/
template <typename PlayPiece>
void playInPreparedPieces (int blockLength, int pieceLength, const juce::MidiBuffer& midi, juce::MidiBuffer& pieceMidi,
                           PlayPiece&& playPiece)
{
    auto event = midi.cbegin();

    for (int start = 0; start < blockLength; start += pieceLength)
    {
        const auto end = std::min (start + pieceLength, blockLength);
        pieceMidi.clear();

        for (; event != midi.cend(); ++event)
        {
            const auto message = *event;
            const auto position = std::clamp (message.samplePosition, 0, blockLength - 1);

            if (position >= end)
                break;

            pieceMidi.addEvent (message.data, message.numBytes, position - start);
        }

        playPiece (start, end - start);
    }
}
