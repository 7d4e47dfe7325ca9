#include "cptdrv/frame/load.h"

#include "cptdrv/frame/driver_image.h"
#include "cptdrv/platform/services.h"

namespace cpt::frame {

uint16_t load(driver::Driver& d, platform::FarPtr request) {
    platform::Memory& m = d.platform.memory();
    const uint16_t cs = d.code_segment;
    const uint16_t marker = m.read16(request + kRequestHostMarker);
    if (marker == kQuietHostMarker || marker == kBannerHostMarker) {
        // The capability lies in the data segment, reached through the fixed-up header word.
        const uint16_t constants = m.read16({kHeaderSegmentWord, cs});
        m.write16(request + kRequestCapability, m.read16({kCapabilityOffset, constants}));
    }
    if (marker != kQuietHostMarker) {
        platform::dos_resize(d.platform, cs, kDriverParagraphs);  // outcome not examined
        platform::dos_print(d.platform, {kBannerOffset, cs});
    }
    m.write16(request + kRequestKind, kDriverKind);
    m.write16(request + kRequestTableSegment, m.read16({kCodeSegmentWord, cs}));
    m.write16(request + kRequestTableOffset, kEntryTableOffset);
    return kDriverParagraphs;
}

}  // namespace cpt::frame
