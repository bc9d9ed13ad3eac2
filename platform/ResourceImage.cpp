#include "platform/ResourceImage.h"

#include "host/DamageReport.h"
#include "platform/PAL_Impl.h"

HTEXTURE LoadResourceImage(PAL* pal, const std::string& file, bool mipmap, const std::string& use) {
    PAL_Impl* impl = PAL_Impl::Instance();
    if (!impl)
        return pal ? pal->Texture_Load(file.c_str(), 0, mipmap) : 0;
    // Read and decoded apart, to tell a file that is not there (reported
    // by the loader as missing) from one that is there but damaged.
    PAL_Impl::DecodedTexture decoded;
    impl->Texture_Decode(file.c_str(), decoded);
    const HTEXTURE texture = impl->Texture_Make(decoded, mipmap);
    if (!texture && decoded.read && decoded.decodeResult != host::kImageOk)
        host::ReportDamage(file, "damaged " + use + ": it does not read as an image and is not shown");
    return texture;
}
