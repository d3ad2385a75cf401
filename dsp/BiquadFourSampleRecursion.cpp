#include "dsp/BiquadFourSampleRecursion.h"

#include "dsp/VectorClones.h"

#include <cstring>

namespace QuorinDSP
{

void BiquadFourSampleRecursion::calculate (const BiquadCoefficients& c) noexcept
{
    // Steps the recursion once per sample on weights instead of values: s1, s2 and y hold each
    // source's weight in the delay line and in the output.
    const double b0 = c.b0;
    const double b1 = c.b1;
    const double b2 = c.b2;
    const double a1 = c.a1;
    const double a2 = c.a2;
    double s1[sources] = { 1.0 };
    double s2[sources] = { 0.0, 1.0 };

    for (uint64_t j = 0; j < span; ++j)
    {
        const int input = 2 + static_cast<int> (j);
        for (int k = 0; k < sources; ++k)
        {
            const double x = k == input ? 1.0 : 0.0;
            const double y = b0 * x + s1[k];
            s1[k] = b1 * x - a1 * y + s2[k];
            s2[k] = b2 * x - a2 * y;
            output[k][j] = y;
        }
    }

    for (int k = 0; k < sources; ++k)
    {
        delayLine[k][0] = s1[k];
        delayLine[k][1] = s2[k];
        delayLine[k][2] = s1[k];
        delayLine[k][3] = s2[k];
    }
}

namespace
{
typedef double Doubles4 __attribute__ ((vector_size (32)));
typedef double Doubles2 __attribute__ ((vector_size (16)));
typedef float Floats4 __attribute__ ((vector_size (16)));
typedef int64_t Lanes4 __attribute__ ((vector_size (32)));

// Through memory and a reference, not a return value: the vectors must not pass through a
// function's signature, whose calling convention differs between the clones.
template <typename Vector>
void load (Vector& v, const void* from) noexcept
{
    std::memcpy (&v, from, sizeof (v));
}

/** One of the record's tables as vectors: each source's four weights (z1, z2, then the inputs). */
struct SourceWeights
{
    Doubles4 z1, z2, x0, x1, x2, x3;
};

VANTREL_INLINE_IN_CLONES void loadWeights (SourceWeights& weights,
                                           const double (*table)[BiquadFourSampleRecursion::span])
{
    load (weights.z1, table[0]);
    load (weights.z2, table[1]);
    load (weights.x0, table[2]);
    load (weights.x1, table[3]);
    load (weights.x2, table[4]);
    load (weights.x3, table[5]);
}

} // namespace

VANTREL_VECTOR_CLONES
uint64_t BiquadFourSampleRecursion::run (float* samples, uint64_t from, uint64_t to, double& z1,
                                         double& z2) const noexcept
{
    const BiquadFourSampleRecursion& w = *this;

    // The weights straight from the record into vectors of their own (through an array indexed in
    // a loop the compiler copies them all to the stack first). The delay line's weights are there
    // twice over, so that its update runs on the same broadcast values as the outputs' (the upper
    // two lanes repeat the lower two); shuffles, not arithmetic, limit this loop.
    SourceWeights toOutputs, toDelayLine;
    loadWeights (toOutputs, w.output);
    loadWeights (toDelayLine, w.delayLine);
    const Doubles4 y1 = toOutputs.z1, y2 = toOutputs.z2, yx0 = toOutputs.x0, yx1 = toOutputs.x1, yx2 = toOutputs.x2,
                   yx3 = toOutputs.x3;
    const Doubles4 d1 = toDelayLine.z1, d2 = toDelayLine.z2, dx0 = toDelayLine.x0, dx1 = toDelayLine.x1,
                   dx2 = toDelayLine.x2, dx3 = toDelayLine.x3;

    // An output takes only the inputs up to its own: a later one that is not finite must not
    // reach it through a zero weight, so the later inputs are masked off its lane.
    const Lanes4 fromSecond = { 0, -1, -1, -1 };
    const Lanes4 fromThird = { 0, 0, -1, -1 };
    const Lanes4 fromFourth = { 0, 0, 0, -1 };

    // z1 and z2, and again in the upper lanes.
    Doubles4 on = { z1, z2, z1, z2 };
    uint64_t i = from;

    for (; to - i >= BiquadFourSampleRecursion::span; i += BiquadFourSampleRecursion::span)
    {
        // The group's inputs go to double together, and from there each into all lanes at once.
        Floats4 group;
        load (group, samples + i);
        const Doubles4 wide = __builtin_convertvector(group, Doubles4);
        const Doubles4 all0 = { wide[0], wide[0], wide[0], wide[0] };
        const Doubles4 all1 = { wide[1], wide[1], wide[1], wide[1] };
        const Doubles4 all2 = { wide[2], wide[2], wide[2], wide[2] };
        const Doubles4 all3 = { wide[3], wide[3], wide[3], wide[3] };
        const auto second = reinterpret_cast<Doubles4> (reinterpret_cast<Lanes4> (all1) & fromSecond);
        const auto third = reinterpret_cast<Doubles4> (reinterpret_cast<Lanes4> (all2) & fromThird);
        const auto fourth = reinterpret_cast<Doubles4> (reinterpret_cast<Lanes4> (all3) & fromFourth);
        const Doubles4 inputsOut = (yx0 * all0 + yx1 * second) + (yx2 * third + yx3 * fourth);
        const Doubles4 inputsOn = (dx0 * all0 + dx1 * all1) + (dx2 * all2 + dx3 * all3);

        const Doubles4 s1 = { on[0], on[0], on[0], on[0] };
        const Doubles4 s2 = { on[1], on[1], on[1], on[1] };
        const Doubles4 out = (y1 * s1 + y2 * s2) + inputsOut;
        on = (d1 * s1 + d2 * s2) + inputsOn;

        const Floats4 rounded = __builtin_convertvector(out, Floats4);
        std::memcpy (samples + i, &rounded, sizeof (rounded));
    }

    z1 = on[0];
    z2 = on[1];
    return i;
}

} // namespace QuorinDSP
