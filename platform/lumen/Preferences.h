// LUMPreferences, the support library's reader of a settings domain.
//
// A reader takes one snapshot of the domain's file when it is made; each
// typed read gives the stored value converted to the read's type, or the
// default when the key is absent or holds a value with no plain conversion:
//
//   stored \ read   Boolean        integer          float, double     object (default of kind K)
//   Boolean         itself         0 or 1           0 or 1            K string: "0" or "1"
//   integer         non-zero       itself           itself            K string: its decimal text
//   real            non-zero       truncated*       itself            K string: its decimal text
//   string          yes/no/true/   whole or real    real text         K string: itself
//                   false, or a    text, truncated*
//                   number text
//   array, dictionary, data, date  default          default           K of the same kind: itself
//
//   * toward zero; a real outside the integer range, NaN or infinity gives the default.
//   A default of no object (nil) gives whatever is stored.
//
// `boolForKey:` has no default: an absent key reads false. A missing, empty,
// truncated, garbage or non-dictionary file reads as an empty domain, and so
// does an identifier that is not a plain name (one holding "/" or starting
// with "."), since it could not name a file of the preferences folder.
#pragma once

namespace lum {

void registerPreferences();

}  // namespace lum
