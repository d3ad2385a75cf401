#pragma once

#include "plugin/Preset.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <vector>

class ParameterList;

/** What `PresetParser::readPreset` makes of a preset document. */
struct PresetParseResult
{
    /** The parameter state: the default state with the document's values applied. */
    juce::ValueTree state;
    /** The string values of the parser's `verbatimKeys`, by key. */
    std::map<juce::String, juce::String> verbatimValues;
};

/** Preset files (".orprs") and pack information files as XML property lists: a root whose first
    child element is a dictionary of `key` elements, each followed by one value element.

    Writing: "Categories" (an array of lower-case strings) when there are any, then one entry per
    child of the parameter state in the state's order. Destination choices are written as the
    destination's name, parameters flagged as stored-as-text as the text of their index, all
    other values as a `real` with at most 6 significant digits in the classic "C" locale.

    Reading accepts that layout and the other usual property-list layout (a DOCTYPE, tabs, keys
    sorted, 17 digits). Keys that name no parameter and unknown elements are dropped, missing keys
    keep their default, and a number is taken only when it is finite, clamped to the parameter's
    range. Nothing here reports an error: an unreadable document gives the default state.
*/
class PresetParser
{
public:
    PresetParser() = default;
    virtual ~PresetParser() = default;

    /** The default state with the values of the document whose root is `document` (null: the
        default state).
    */
    virtual PresetParseResult readPreset (juce::ValueTree defaultState, const juce::XmlElement* document,
                                          ParameterList& parameters);
    /** A `plist` element holding the state and the categories; owned by the caller. */
    virtual std::unique_ptr<juce::XmlElement> writePreset (juce::ValueTree state, ParameterList& parameters,
                                                           std::vector<juce::String> categories);
    /** Called by `writePreset` with the dictionary after the categories; empty here. */
    virtual void onWriteDictionary (juce::XmlElement& dictionary);
    /** A pack information file's record; its folder type is always `packFolder`. */
    virtual PresetPackInfo readPackInfo (const juce::XmlElement* document);
    /** Called by the host-state writer with the state copy before it is written; empty here. */
    virtual void onSaveState (juce::ValueTree stateCopy);
    /** Called by the host-state reader with the loaded XML; empty here. */
    virtual void onLoadState (const juce::XmlElement& loadedState);

    /** Keys whose string values `readPreset` also copies into `verbatimValues`. */
    std::vector<juce::String> verbatimKeys;

    JUCE_DECLARE_NON_COPYABLE (PresetParser)
};

/** Whether a document (its root; null when it could not be read) holds a preset: its first child
    element is a dictionary. Any other gives the default state, as a damaged or foreign file does.
*/
bool isPresetDocument (const juce::XmlElement* document);

/** The categories of a preset document (its root), lower case, in file order; none for null. */
std::vector<juce::String> readPresetCategories (const juce::XmlElement* document);
