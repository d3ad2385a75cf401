#include "plugin/Vst3WrapperGuards.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
/** A state as the VST3 wrapper writes it: the processor's bytes, an 8-byte zero, the private tree,
    the declared tree size and the identifier.
*/
juce::MemoryBlock stateWith (const juce::MemoryBlock& tree, juce::uint64 declaredSize)
{
    juce::MemoryOutputStream out;
    out << "VC2!processor state";
    out.writeInt64 (0);
    out << tree;
    out.writeInt64 ((juce::int64) declaredSize);
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

juce::MemoryBlock stateWith (const juce::MemoryBlock& tree) { return stateWith (tree, tree.getSize()); }

juce::MemoryBlock bytesOf (const std::function<void (juce::MemoryOutputStream&)>& write)
{
    juce::MemoryOutputStream out;
    write (out);
    return out.getMemoryBlock();
}

/** A tree's type and counts, no property, `children` declared. */
void writeTree (juce::MemoryOutputStream& out, const char* type, int children)
{
    out.writeString (type);
    out.writeCompressedInt (0);
    out.writeCompressedInt (children);
}

/** A tree of two children: one whose only child is invalid (an empty type), then `sibling`. */
juce::MemoryBlock invalidChildThen (const std::function<void (juce::MemoryOutputStream&)>& sibling)
{
    return bytesOf (
        [&] (auto& out)
        {
            writeTree (out, "T", 2);
            writeTree (out, "U", 1);
            out.writeString ("");
            sibling (out);
        });
}

juce::MemoryBlock genuineTree()
{
    juce::ValueTree privateData ("JUCEPrivateData");
    privateData.setProperty ("Bypass", true, nullptr);
    privateData.setProperty ("Name", "text", nullptr);
    privateData.appendChild (juce::ValueTree ("Child").setProperty ("List", juce::Array<juce::var> { 1, 2.5 }, nullptr),
                             nullptr);
    return bytesOf ([&] (auto& out) { privateData.writeToStream (out); });
}
} // namespace

// The wrapper reads a state's private trailer only when this holds; everything it refuses would
// have made the library read outside the state, reserve gigabytes, loop for minutes, recurse until
// the stack overflows, or walk text that is not UTF-8.
TEST (Vst3WrapperGuardsTest, PassesWhatTheLibraryWritesAndRefusesWhatItCannotReadSafely)
{
    const auto genuine = genuineTree();
    const auto nested = bytesOf (
        [] (auto& out)
        {
            for (int i = 0; i < 1000; ++i)
            {
                out.writeString ("T");
                out.writeCompressedInt (0);
                out.writeCompressedInt (1);
            }
        });

    struct Case
    {
        const char* name;
        juce::MemoryBlock state;
        bool safe;
    };
    const std::vector<Case> cases {
        { "a tree as the library writes it", stateWith (genuine, genuine.getSize()), true },
        { "an empty trailer", stateWith ({}, 0), true },
        { "no identifier at the end", bytesOf ([] (auto& out) { out << "VC2!processor state, nothing more"; }), false },
        { "a size of 0x7fffffff", stateWith (genuine, 0x7fffffff), false },
        { "the largest size", stateWith (genuine, ~juce::uint64 {}), false },
        { "a size beyond the data by one", stateWith (genuine, genuine.getSize() + 20), false },
        { "a tree cut short",
          stateWith (juce::MemoryBlock (genuine.getData(), genuine.getSize() - 3), genuine.getSize() - 3), false },
        { "2^31 - 1 children declared",
          stateWith (bytesOf (
              [] (auto& out)
              {
                  out.writeString ("T");
                  out.writeCompressedInt (0);
                  out.writeCompressedInt (0x7fffffff);
              })),
          false },
        { "2^31 - 1 properties declared",
          stateWith (bytesOf (
              [] (auto& out)
              {
                  out.writeString ("T");
                  out.writeCompressedInt (0x7fffffff);
              })),
          false },
        { "a binary value of 2 GB declared",
          stateWith (bytesOf (
              [] (auto& out)
              {
                  out.writeString ("T");
                  out.writeCompressedInt (1);
                  out.writeString ("B");
                  out.writeCompressedInt (0x7fffffff);
                  out.writeByte (8);
              })),
          false },
        // JUCE copies an empty block with a null pointer, which memcpy may not be given.
        { "an empty binary value",
          stateWith (bytesOf (
              [] (auto& out)
              {
                  out.writeString ("T");
                  out.writeCompressedInt (1);
                  out.writeString ("B");
                  out.writeCompressedInt (1);
                  out.writeByte (8);
                  out.writeCompressedInt (0);
              })),
          false },
        { "a property name that is not UTF-8",
          stateWith (bytesOf (
              [] (auto& out)
              {
                  out.writeString ("T");
                  out.writeCompressedInt (1);
                  out.writeByte ((char) 0xec);
                  out.writeByte (0);
                  out.writeCompressedInt (0);
                  out.writeCompressedInt (0);
              })),
          false },
        { "trees nested 1000 deep", stateWith (nested, nested.getSize()), false },
        // The reader stops only an invalid child's parent; its grandparent reads on.
        { "an invalid child, then a sibling of its parent nested 1000 deep",
          stateWith (invalidChildThen ([&] (auto& out) { out << nested; })), false },
        { "an invalid child, then a sibling of its parent",
          stateWith (invalidChildThen ([] (auto& out) { writeTree (out, "V", 0); })), true },
        // Room for every declared child is reserved and kept: a chain of trees each declaring as
        // many as the bytes left, each ended by an invalid child, reserved gigabytes.
        { "every tree declaring as many children as there are bytes left",
          stateWith (bytesOf (
              [&] (auto& out)
              {
                  constexpr int trees = 20000;
                  writeTree (out, "T", trees);

                  for (int i = 0; i < trees; ++i)
                  {
                      writeTree (out, "U", (trees - 1 - i) * 6 + 1);
                      out.writeString ("");
                  }
              })),
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (Vst3WrapperGuards::hasSafePrivateData (c.state.getData(), c.state.getSize()), c.safe);
    }
}
