// Feeds arbitrary bytes to the resource-script tokenizer, reading every
// token and each of its values, and putting tokens back now and then.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ResourceScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RScriptParser parser("fuzz.res", std::string(reinterpret_cast<const char*>(data), size));
    for (int count = 0; parser.get_token() != TTEND; ++count) {
        if (parser.tokenvalue.size() > RESOURCE_NAME_LENGTH)
            std::abort();
        parser.tkn_int();
        parser.tkn_float();
        parser.tkn_bool();
        parser.tkn_hex();
        if (count % 3 == 0) {
            const std::string value = parser.tokenvalue;
            parser.put_back();
            parser.get_token();
            if (parser.tokenvalue != value)
                std::abort();
        }
    }
    return 0;
}
