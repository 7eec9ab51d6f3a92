/*
 * Builds the small game and the scene texts that the scene tests load. A test fills a SceneXml
 * and, for tile layers, encodes blocks with scnBytes; read turns the first into XML and hands both
 * to a new scene. The two must agree, because the binary holds no block count: the scene's depth
 * attribute says how many blocks to read.
 */
#include "engine/scene/SceneFixture.h"

namespace scenetest {

namespace {
// Writes the low `bytes` bytes of v, highest first. A negative int keeps its two's complement
// pattern when cut, so -5 in two bytes is FF FB.
void put(std::string& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char(v >> (8 * i) & 0xFF));
}
}  // namespace

std::string scnBytes(const std::vector<Block>& blocks) {
    std::string out;
    // All lengths come first, then all blocks. A length counts the ID and z order (8 bytes), 8 per
    // run and the extra bytes: five runs and 5 extra bytes give 53.
    for (auto& b : blocks) put(out, uint32_t(8 + 8 * b.runs.size() + size_t(b.extra)), 4);
    for (auto& b : blocks) {
        put(out, uint32_t(b.id), 4);
        put(out, uint32_t(b.z), 4);
        for (auto& r : b.runs) {
            put(out, uint32_t(r.a), 2);
            put(out, uint32_t(r.set), 2);
            put(out, uint32_t(r.tile), 2);
            put(out, uint32_t(r.n), 2);
        }
        out.append(size_t(b.extra), '\0');
    }
    return out;
}

std::string SceneXml::text() const {
    return "<scene depth=\"" + std::to_string(depth) + "\" " + root + "><actors>" + actors + "</actors><snippets>" +
           snippets + "</snippets><joints>" + joints + "</joints><regions>" + regions + "</regions><terrainRegions>" +
           terrainRegions + "</terrainRegions><terrain>" + terrain + "</terrain><layers>" + layers + "</layers>" +
           atlases + "</scene>";
}

void SceneFixture::SetUp() {
    DataFixture::SetUp();
    // Tile 1 is solid, tile 2 has two frames, and tile 3 is both animated and an autotile. Flags
    // 192, 196 and 255 each have corners of their own, so tests can tell those variants apart.
    setFiles(
        R"(<game name="T" width="480" height="320" awidth="960" aheight="640" scale="1"><collisions/><groups/><cgroups/><attributes/>
             <atlases><a id="0" name="All" members="4,3," allScenes="true"/><a id="3" name="A" members="" allScenes="false"/>
               <a id="5" name="B" members="" allScenes="false"/></atlases>
             <autotileFormats><f name="F" id="1" across="1" down="1"><c corners="0,0 1,0 0,1 1,1" flag="0-191"/>
               <c corners="1,1 1,1 1,1 1,1" flag="192"/><c corners="0,1 0,1 0,1 0,1" flag="193-195"/>
               <c corners="1,0 1,0 1,0 1,0" flag="196"/><c corners="0,0 1,0 0,1 1,1" flag="197-254"/>
               <c corners="0,0 0,0 0,0 0,0" flag="255"/></f></autotileFormats></game>)",
        R"(<resources><tileset id="4" name="T" atlasID="0" across="4" down="1" tw="32" th="32">
              <tile id="0" collision="-1" data="" frames="0" durations="0"/>
              <tile id="1" collision="0" data="" frames="1" durations="0"/>
              <tile id="2" collision="-1" data="" frames="2" durations="100,100"/>
              <tile id="3" collision="0" data="" frames="3" durations="100,100" autotile="1"/>
            </tileset>
            <actor id="3" name="A" atlasID="0" sprite="5" fixedrot="false" bodytype="2" ldamp="0" adamp="0" fric="0" rest="0" mass="1" inertia="1" ignoreg="false" continuous="false" gid="4" physicsMode="0" ascale="false" pausable="false" eventsnippetid=""><snippets/></actor>
            <background id="6" name="B" atlasID="5" dx="0" dy="0" xpf="0" ypf="0" numframes="0" durations="100" repeats="false"/>
          </resources>)");
    // Comes last, since it works on the texts set above.
    load();
}

core::Ref<plindex::Scene> SceneFixture::read(const SceneXml& xml, const std::string* scn) {
    auto s = std::make_shared<plindex::Scene>(1, "S");
    s->loadFrom(xml.text(), "assets/data/scene-1.xml", scn);
    return s;
}

}  // namespace scenetest
