/*
 * Turns a descriptor's numeric type code into a newly allocated container. The EditorHelpers casts
 * narrow a ParameterBase to Parameter or ParameterUI with dynamic_cast, which yields null when the
 * object is not of that kind. build switches on the code and passes each container its primary
 * parameter, some of the linked ones, the option strings or the float values, cast to the kinds
 * that container takes. Codes that need linked parameters read them with at(), so a list that is
 * too short throws std::out_of_range.
 */
#include "ui/framework/ContainerBuilder.h"

#include "engine/Parameter.h"
#include "engine/ParameterUI.h"
#include "ui/framework/ADSRContainer.h"
#include "ui/framework/DropdownListContainer.h"
#include "ui/framework/FilterContainer.h"
#include "ui/framework/FilterParameters.h"
#include "ui/framework/KnobContainer.h"
#include "ui/framework/OnOffContainer.h"
#include "ui/framework/PeakMeterContainer.h"
#include "ui/framework/RadioContainer.h"
#include "ui/framework/SliderContainer.h"
#include "ui/framework/UIContainer.h"
#include "ui/framework/WaveformKnobContainer.h"
#include "ui/framework/XYControlContainer.h"
#include "ui/widgets/BitFlagsGroupContainer.h"
#include "ui/widgets/CompressorViewContainer.h"
#include "ui/widgets/CurveSequencerContainer.h"
#include "ui/widgets/DoubleCompressorViewContainer.h"
#include "ui/widgets/DoubleFilterContainer.h"
#include "ui/widgets/DoubleSliderContainer.h"
#include "ui/widgets/GlimraViewContainer.h"
#include "ui/widgets/GranulizerViewContainer.h"
#include "ui/widgets/LEDContainer.h"
#include "ui/widgets/MultiOscilloscopeContainer.h"
#include "ui/widgets/MultibandCompressorContainer.h"
#include "ui/widgets/MutableContainer.h"
#include "ui/widgets/OnOffGroupContainer.h"
#include "ui/widgets/PhaserViewContainer.h"
#include "ui/widgets/SampleViewContainer.h"
#include "ui/widgets/SimpleButtonContainer.h"
#include "ui/widgets/SimpleCurveContainer.h"
#include "ui/widgets/StepSequencerContainer.h"
#include "ui/widgets/StilloXYControlContainer.h"
#include "ui/widgets/TableWaveshaperViewContainer.h"
#include "ui/widgets/WaveshaperViewContainer.h"
#include "ui/widgets/WavetableViewContainer.h"
#include "ui/widgets/XYMidiContainer.h"

#include <cstring>
#include <memory>

// dynamic_cast gives null for a null pointer or for an object that is not a Parameter.
Parameter* EditorHelpers::asParameter (ParameterBase* parameter) { return dynamic_cast<Parameter*> (parameter); }

ParameterUI* EditorHelpers::asParameterUI (ParameterBase* parameter) { return dynamic_cast<ParameterUI*> (parameter); }

// The result keeps the input's length and order, with null wherever a cast fails; nothing is
// filtered out.
std::vector<Parameter*> EditorHelpers::asParameters (const std::vector<ParameterBase*>& parameters)
{
    std::vector<Parameter*> result;
    result.reserve (parameters.size());

    for (auto* p : parameters)
        result.push_back (asParameter (p));

    return result;
}

using EditorHelpers::asParameter;
using EditorHelpers::asParameters;
using EditorHelpers::asParameterUI;
using EditorHelpers::sortFilterParameters;

namespace
{
/** A descriptor's values as item colours: each float holds an ARGB colour's bits. */
std::vector<juce::Colour> valuesAsColours (const std::vector<float>& values)
{
    std::vector<juce::Colour> colours;
    colours.reserve (values.size());

    for (const auto value : values)
    {
        // The float's bits are copied unchanged, not converted as a number.
        juce::uint32 argb = 0;
        // The static_assert guarantees the float and the 32-bit ARGB word have the same size, so
        // memcpy fills argb exactly.
        static_assert (sizeof (argb) == sizeof (value));
        std::memcpy (&argb, &value, sizeof (argb));
        colours.emplace_back (argb);
    }

    return colours;
}

/** The descriptor's parameter followed by its linked ones. */
std::vector<ParameterBase*> withLinked (ParameterBase* parameter, const std::vector<ParameterBase*>& linked)
{
    // The primary parameter comes first, so index 0 is always the descriptor's own parameter.
    std::vector<ParameterBase*> all { parameter };
    all.insert (all.end(), linked.begin(), linked.end());
    return all;
}
} // namespace

ContainerBuilder::ContainerBuilder() = default;

ContainerBuilder::~ContainerBuilder() = default;

// Returns a raw pointer to a new container, which the caller must take ownership of. Returns null
// for any code without a case.
UIContainer* ContainerBuilder::build (ParameterBase* parameter, std::string title, int type,
                                      std::vector<ParameterBase*> linked, std::vector<std::string> options,
                                      std::vector<float> values)
{
    switch (type)
    {
        case 0:
            // Moving title and options is fine because only one case runs. The other cases copy
            // them instead.
            return new SliderContainer (asParameter (parameter), std::move (title), std::move (options));
        case 1:
            // at (0) throws std::out_of_range when linked is empty; the same holds for every other
            // at() call below.
            return new DoubleSliderContainer (asParameter (parameter), asParameter (linked.at (0)), title, values);
        case 2:
        {
            auto knob =
                std::make_unique<KnobContainer> (asParameter (parameter), std::move (title), std::move (options));
            // With no linked parameter, linkedDisplay keeps its default.
            if (! linked.empty())
                knob->linkedDisplay = asParameterUI (linked[0]);
            return knob.release();
        }
        case 3:
            // Only the first option is used; with no options an empty string is passed.
            return new WaveformKnobContainer (asParameter (parameter), std::move (title),
                                              options.empty() ? std::string() : options[0]);
        case 4:
            return new OnOffContainer (asParameter (parameter), title, options);
        case 5:
            // The primary and linked parameters go in together as one group.
            return new OnOffGroupContainer (asParameters (withLinked (parameter, linked)), title, options);
        case 6:
            return new BitFlagsGroupContainer (asParameter (parameter), title, options);
        case 7:
            return new SimpleButtonContainer (asParameter (parameter), title);
        case 8:
            // The template argument selects the view the pad draws.
            return new XYControlContainer<XYControlView> (asParameter (parameter), asParameter (linked.at (0)), title);
        case 9:
        {
            // Both linked reads happen before anything is allocated, so a short list throws
            // without creating a container.
            auto* y = asParameter (linked.at (0));
            auto* engage = asParameter (linked.at (1));
            auto pad = std::make_unique<StilloXYControlContainer> (asParameter (parameter), y, title);
            // The engage parameter is supplied after construction rather than through the
            // constructor.
            pad->setEngageParameter (engage);
            return pad.release();
        }
        case 10: // with one linked parameter the pad has no hold switch
            return new XYMidiContainer (asParameter (parameter), asParameter (linked.at (0)),
                                        linked.size() >= 2 ? asParameter (linked[1]) : nullptr, title);
        case 11:
            return new FilterContainer (asParameter (parameter), asParameter (linked.at (0)), title);
        case 12:
        {
            // The primary and linked parameters are sorted into a pair, and each half goes to the
            // double filter.
            const auto filters = sortFilterParameters (asParameters (withLinked (parameter, linked)));
            return new DoubleFilterContainer (filters.first, filters.second, title);
        }
        case 13:
            return new RadioContainer (asParameter (parameter), title, options);
        case 14:
            return new PeakMeterContainer (asParameterUI (parameter), title);
        case 15:
            return new LEDContainer (asParameterUI (parameter), title);
        case 16:
            // The base pointer is passed uncast, and the descriptor's values become the item
            // colours.
            return new DropdownListContainer (parameter, std::move (title), std::move (options),
                                              valuesAsColours (values));
        case 17:
            return new MultiOscilloscopeContainer (asParameterUI (parameter), title);
        case 18:
            return new GranulizerViewContainer (asParameterUI (parameter), title);
        case 19:
            // All linked parameters become the sequencer's steps, in order.
            return new StepSequencerContainer (asParameter (parameter), asParameters (linked), title);
        case 20: // fewer than 15 linked parameters raise out-of-range
            return new CurveSequencerContainer (asParameter (parameter), asParameters (linked), title);
        case 21: // without linked parameters the window only draws; with them it needs two
            if (linked.empty())
                return new WaveshaperViewContainer (asParameter (parameter), title);
            // Both linked parameters are read with at(), so a list of exactly one throws.
            return new WaveshaperViewContainer (asParameter (parameter), title, asParameter (linked.at (0)),
                                                asParameter (linked.at (1)));
        case 22:
            return new PhaserViewContainer (asParameter (parameter), asParameter (linked.at (0)), title);
        case 23:
            return new MutableContainer (asParameters (withLinked (parameter, linked)), title);
        case 24:
            return new ADSRContainer (asParameter (parameter), asParameters (linked), title);
        case 25:
            return new GlimraViewContainer (asParameterUI (parameter), title);
        case 26:
            return new WavetableViewContainer (asParameter (parameter), asParameter (linked.at (0)), title);
        case 27:
        {
            auto* second = asParameter (linked.at (0));
            // at (1) also runs, so one linked parameter alone throws before the container is
            // built.
            return new TableWaveshaperViewContainer (asParameter (parameter), second, asParameter (linked.at (1)),
                                                     title);
        }
        case 28:
            // Both extras are optional: with none both are null, and with one only the display is
            // set.
            return new SimpleCurveContainer (asParameter (parameter), title,
                                             linked.empty() ? nullptr : asParameterUI (linked[0]),
                                             linked.size() < 2 ? nullptr : asParameter (linked[1]));
        case 29:
            return new CompressorViewContainer (asParameterUI (parameter), title, asParameter (linked.at (0)),
                                                asParameter (linked.at (1)));
        case 30: // fewer than six linked parameters raise out-of-range
            return new MultibandCompressorContainer (asParameterUI (parameter), asParameters (linked), title);
        case 31:
            return new DoubleCompressorViewContainer (asParameterUI (parameter), title, asParameter (linked.at (0)),
                                                      asParameter (linked.at (1)));
        case 32: // all eight linked parameters are required
            // The linked list is passed on uncast, as ParameterBase pointers.
            return new SampleViewContainer (asParameterUI (parameter), linked, title);
        default:
            // An unknown code yields null rather than a default container.
            return nullptr;
    }
}
