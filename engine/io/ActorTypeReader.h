#pragma once
#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/io/AbstractReader.h"

namespace plindex {

class BehaviorInstance;

/// Reads "actor" elements into `ActorType`s, and the behaviour-value grammar ("snippets") that
/// actor types, scenes and placed actors share.
class ActorTypeReader : public AbstractReader {
    VOSTRIK_CLASS(ActorTypeReader)
    ActorTypeReader() = default;
    bool accepts(const std::string& type) override { return type == "actor"; }
    core::Ref<Resource> read(int ID, int atlasID, const std::string& type, const std::string& name,
                             const platform::XmlElement& xml) override;

    /// Behaviour ID text to enabled `BehaviorInstance`.
    static core::Ref<core::StrMap> readBehaviors(const platform::XmlElement& snippets);
    static core::Ref<BehaviorInstance> readBehavior(const platform::XmlElement& xml);
    static core::Ref<core::Array> readList(const platform::XmlElement& xml);
    static core::Ref<core::StrMap> readMap(const platform::XmlElement& xml);
};

}  // namespace plindex
