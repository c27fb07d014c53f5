// Descriptors of the Emby records: external ids, parental ratings, countries and cultures offered for item metadata.
#include "clients/emby/RecordsMetadata.h"

// Each RZ_RECORD lists the members of one struct for the JSON codec, and the RZ_EMBY_DEFINE_RECORD
// after it pairs with the RZ_EMBY_DECLARE_RECORD in the header. The lists are written by hand, so
// a member added to a struct has to be added here too, at the same place. No record here holds
// another one.
RZ_RECORD(rz::emby::ExternalIdInfo,
          RZ_FIELD(Name),
          RZ_FIELD(Key),
          RZ_FIELD(Website),
          RZ_FIELD(UrlFormatString),
          RZ_FIELD(IsSupportedAsIdentifier))
RZ_EMBY_DEFINE_RECORD(rz::emby::ExternalIdInfo)

RZ_RECORD(rz::emby::ParentalRating,
          RZ_FIELD(Name),
          RZ_FIELD(Value))
RZ_EMBY_DEFINE_RECORD(rz::emby::ParentalRating)

RZ_RECORD(rz::emby::GlobalizationCountryInfo,
          RZ_FIELD(Name),
          RZ_FIELD(DisplayName),
          RZ_FIELD(EnglishName),
          RZ_FIELD(TwoLetterISORegionName),
          RZ_FIELD(ThreeLetterISORegionName))
RZ_EMBY_DEFINE_RECORD(rz::emby::GlobalizationCountryInfo)

RZ_RECORD(rz::emby::GlobalizationCultureDto,
          RZ_FIELD(Name),
          RZ_FIELD(DisplayName),
          RZ_FIELD(TwoLetterISOLanguageName),
          RZ_FIELD(ThreeLetterISOLanguageName),
          RZ_FIELD(ThreeLetterISOLanguageNames),
          RZ_FIELD(TwoLetterISOLanguageNames))
RZ_EMBY_DEFINE_RECORD(rz::emby::GlobalizationCultureDto)
