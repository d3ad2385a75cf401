#pragma once

#include "plugin/XmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The plug-in state that hosts store with their projects: the parameter tree as JUCE's binary XML
    (magic "VC2!", the text length as unsigned 32-bit little-endian, the one-line UTF-8 text with
    its XML declaration, a zero byte), with the properties "PresetName" and
    "HasPresetBeenModified" on the root, and "PresetFile" while the current preset is a user
    preset: its file's name, which tells apart two files whose names upper-case alike. Earlier
    versions find the preset by "PresetName" alone, and carry "PresetFile" on unread.
*/
namespace HostState
{
inline const juce::Identifier presetNameProperty { "PresetName" };
inline const juce::Identifier presetModifiedProperty { "HasPresetBeenModified" };
inline const juce::Identifier presetFileProperty { "PresetFile" };

/** The longest state `readXml` reads: the header, the longest text `XmlReader` parses, its zero. */
constexpr size_t maxStateBytes = 8 + XmlReader::maxDocumentBytes + 1;

/** The most bytes (names and values) of root properties that the product does not write which a
    restored tree carries into later states.
*/
constexpr size_t maxCarriedPropertyBytes = 1024;

/** `text` without the characters XML 1.0 cannot carry (the controls other than tab, line feed
    and carriage return, U+FFFE and U+FFFF): JUCE's writer stores them as references or bytes
    that no conforming reader takes, so a state holding one would not restore. A user preset's
    file name is the one way such a character reaches the state.
*/
juce::String withoutUnstorableCharacters (const juce::String& text);

/** The state in its binary form. Each child's "value" is written as a double, whichever number
    type the tree holds it as, so that a value saved, restored and saved again keeps its text.
*/
void write (const juce::ValueTree& state, juce::MemoryBlock& destData);

/** The XML of a binary state, or null when the data is not one: too short, another magic number,
    a length of 0 or with its top bit set, a length beyond the data (truncated), or text that is
    not well-formed UTF-8 XML or is refused by `XmlReader`.
*/
std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes);

/** The parameter tree to restore from a state's XML, or an invalid tree when the root is not
    `stateType` (compared without regard to case). The tree has the type `stateType`, the root's
    properties (of those the product does not write, in their order, those that fit within
    `maxCarriedPropertyBytes` with the ones before them), and one "PARAM" child per host
    parameter of `parameters`, as a fresh state has: for each parameter the first child whose "id"
    names it, in their order, then a child for each parameter without one, in byte order of the
    IDs. A child's "value" is kept only when it is a finite number and is then clamped to the
    parameter's range; a missing or unusable value becomes the parameter's default. Everything
    else the XML holds (children that name no parameter, repeated ones, their other attributes and
    contents) is dropped, so that it takes no memory and never reaches a later state.
*/
juce::ValueTree makeRestorableTree (const juce::XmlElement& xml, const juce::Identifier& stateType,
                                    const juce::Array<juce::AudioProcessorParameter*>& parameters);
} // namespace HostState
