/*
 * Describes the settings as data, tying each input control to a codec over a byte of the panel
 * image, from which the window builds and fills its controls.
 */
#include "modules/radio_base_settings.h"

#include "comm/radio_base_link.h"

namespace zel {

const PageDecl& RadioBaseSettingsPage()
{
    using K = ControlKind;
    // Built on the first call and kept, so the returned reference stays valid. The period's
    // choices pair by position: byte 1 selects "24sek.". The two check boxes share one byte, sound
    // in bit 1 and LED in bit 0.
    static const PageDecl page{
        QStringLiteral("PanelSettings"),
        0,
        {
            {K::RadioGroup, QStringLiteral("RG_okr"), QStringLiteral("Okres odpytywania"), {},
             {QStringLiteral("RG_okr"), MaskedChoice(FieldRef::Fixed(RadioBaseMap::PollPeriod), 0xFF, {0, 1, 2})}, 0, 0,
             {QStringLiteral("12sek."), QStringLiteral("24sek."), QStringLiteral("36sek.")}},
            // Below the polling period, so that the window's top row leaves
            // its groups their width.
            {K::Group, QStringLiteral("GroupBox3"), QStringLiteral("Sygnalizacja problemu"), {}, {}, 1, 0},
            {K::CheckBox, QStringLiteral("CB_DZ"), QStringLiteral("Dźwiękiem"), QStringLiteral("GroupBox3"),
             {QStringLiteral("CB_DZ"), BitFlag(FieldRef::Fixed(RadioBaseMap::ProblemSignal), 1)}},
            {K::CheckBox, QStringLiteral("CB_LED"), QStringLiteral("Diodą Led"), QStringLiteral("GroupBox3"),
             {QStringLiteral("CB_LED"), BitFlag(FieldRef::Fixed(RadioBaseMap::ProblemSignal), 0)}},
        }};
    return page;
}

// The window casts the result to IntCodec and uses it unchecked, so it must remain a codec of that
// type.
FieldCodecPtr OutputPolarityCodec() { return BitFlag(FieldRef::Fixed(RadioBaseMap::OutputsNc), 0); }

} // namespace zel
