// The one-pass tag index of an answer gives what the tag search gives, on
// answers as the relay writes them and on the broken ones it may pass on.
#include <gtest/gtest.h>

#include <string>

#include "registry/xml_text.h"

namespace {

TEST(TagIndex, GivesWhatTheTagSearchGives) {
    const char* texts[] = {
        "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta cadastro com uma ocorrência</xMotivo>"
        "<infCad><IE>110042490114</IE><CNPJ>11222333000181</CNPJ><UF>SP</UF><cSit>1</cSit>"
        "<xNome>Padaria &amp; Cia</xNome><ender><xLgr>Rua A</xLgr><nro>10</nro><xMun>São Paulo</xMun>"
        "<CEP>01001000</CEP></ender></infCad></infCons></retConsCad>",
        // Two registrations: the first of each tag wins.
        "<infCad><cSit>0</cSit></infCad><infCad><cSit>1</cSit></infCad>",
        // The closing tag before the opening one, and only one of the two.
        "</cStat>x<cStat>111</cStat>", "<cStat>111", "111</cStat>", "<cStat></cStat>",
        // Tags inside tags, stray brackets, a tag cut at the end, attributes.
        "<<cStat>>1<</cStat>>", "<a<cStat>2</cStat>", "<cStat>3</cStat", "<xNome a=\"1\">x</xNome>",
        "<>y</>", "", "<", ">", "no tags at all", "<infCad><ender></infCad>",
    };
    const char* tags[] = {"cStat", "xMotivo", "infCad", "cSit", "xNome", "ender", "xMun", "CEP", "", "a", "IE"};
    for (const char* text : texts) {
        // Half the tags named when the index is built, half searched later.
        const registry::TagIndex index(text, {"cStat", "infCad", "xNome", "ender", "", "IE"});
        for (const char* tag : tags) {
            EXPECT_EQ(index.value(tag), registry::GetValueTag(tag, text)) << "tag " << tag << " in " << text;
            EXPECT_EQ(index.has(tag), registry::FindString(std::string("<") + tag + ">", text))
                << "tag " << tag << " in " << text;
        }
    }
}

} // namespace
