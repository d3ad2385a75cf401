#pragma once

#include "dsp/Oscillator.h"
#include "dsp/Phasor.h"
#include "dsp/ScratchBuffer.h"
#include "engine/OrlanMonoSynth.h"
#include "engine/PolySynth.h"

#include <cstdint>
#include <memory>

/** The instrument's voice container: `PolySynth` of the instrument's voice, with the vibrato
    oscillator the voices share and the LFO value the editor shows.

    Each block (`process`) it refreshes the voices' copies of the parameter buffers, renders the mod-wheel and bend
   ramps, the vibrato (a cosine at the "VibratoSpeed" rate), adds "MasterDetune" to the common pitch offset, turns every
   voice's note events into control signals, then applies each voice's modulation and prepares it for rendering.
   The vibrato's phase runs every block; its ramp and cosine are written only for a block in which a voice's
   vibrato moves the pitch.

    `setParameter` takes the instrument's immediate settings (counts, choices, switches) and writes
    them into every voice; values that select from a table are clamped into it. Audio thread.
*/
class OrlanPolySynth : public PolySynth<OrlanMonoSynth>
{
public:
    OrlanPolySynth (uint64_t numVoices, ParameterBufferList* buffers);
    ~OrlanPolySynth() override;

    void prepare (int32_t newNumChannels, double newSampleRate) override;

    /** Restarts the vibrato; the voices keep sounding and release through their envelopes. */
    void reset() override;

    void process (uint64_t n) override;

    /** Silences every voice at once and clears what its blocks hold (envelopes, oscillators, filter
        and the cutoff's smoothing, the note that last fired): the next note starts as on a voice
        that has never sounded, and settings written before it take effect without a fade.
    */
    void silenceVoices();

    /** An immediate setting by parameter id; ids the voices do not use are ignored. */
    void setParameter (int id, float value);

    /** The first LFO value of the last block. */
    float lfoMeter = 0.0f;

    std::unique_ptr<Phasor> vibratoPhasor;
    std::unique_ptr<QuorinDSP::Oscillator> vibratoOscillator; // draws the cosine of vibratoPhasor's phase
    ScratchBuffer vibratoOut;
};
