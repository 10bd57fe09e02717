#include "base/json.h"

#include <QStringDecoder>
#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

namespace korvane {

QString qs(const std::string& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

namespace {

template <typename Key> const Json* member_of(const Json& object, const Key& key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace

const Json* json_member(const Json& object, const char* key) {
    return member_of(object, key);
}

const Json* json_member(const Json& object, const std::string& key) {
    return member_of(object, key);
}

QString json_text(const Json& object, const char* key, const QString& fallback) {
    const Json* value = json_member(object, key);
    return value && value->is_string() ? qs(value->get<std::string>()) : fallback;
}

std::optional<qint64> json_integer(const Json& object, const char* key) {
    const Json* value = json_member(object, key);
    if (value && value->is_number_integer()) {
        return value->get<qint64>();
    }
    return std::nullopt;
}

bool truthy(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return false;
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return value.get<qint64>() != 0;
    case Json::value_t::number_float:
        return value.get<double>() != 0.0;
    case Json::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
        return !value.empty();
    default:
        return true;
    }
}

bool json_truthy(const Json& object, const char* key, bool fallback) {
    const Json* value = json_member(object, key);
    return value ? truthy(*value) : fallback;
}

Json json_object(const Json& object, const char* key) {
    const Json* value = json_member(object, key);
    return value && value->is_object() ? *value : Json::object();
}

Json json_array(const Json& object, const char* key) {
    const Json* value = json_member(object, key);
    return value && value->is_array() ? *value : Json::array();
}

namespace {

// An object's members while it is being parsed. The document's own member list holds constant
// keys, so growing it copies every member with its whole subtree; this one only moves them.
using StagedMembers = std::vector<std::pair<std::string, Json>>;

// Positions of staged members, hashed and compared by key. Positions stay valid while the
// members grow; pointers into them would not.
class KeyIndex {
public:
    explicit KeyIndex(const StagedMembers& members)
        : positions(members.size() * 2, KeyHash{&members}, KeyEqual{&members}) {
        for (std::size_t position = 0; position < members.size(); ++position) {
            positions.insert(position);
        }
    }

    // The position of an earlier member with the key of the member at `position`; when there is
    // none, `position` is recorded.
    std::optional<std::size_t> earlier_twin(std::size_t position) {
        const auto [it, inserted] = positions.insert(position);
        return inserted ? std::nullopt : std::optional<std::size_t>(*it);
    }

private:
    struct KeyHash {
        const StagedMembers* members;
        std::size_t operator()(std::size_t position) const {
            return std::hash<std::string>{}((*members)[position].first);
        }
    };
    struct KeyEqual {
        const StagedMembers* members;
        bool operator()(std::size_t a, std::size_t b) const {
            return (*members)[a].first == (*members)[b].first;
        }
    };

    std::unordered_set<std::size_t, KeyHash, KeyEqual> positions;
};

// An object or array the parser has entered and not yet left.
struct OpenValue {
    Json* value;
    StagedMembers members; // objects only; moved into `value` when the object ends
    // Large objects only; smaller ones are searched in order.
    std::unique_ptr<KeyIndex> keys;

    // The value slot for `key`: a repeated key keeps its first position.
    Json& member(std::string key) {
        if (!keys) {
            const auto twin = std::find_if(members.begin(), members.end(),
                                           [&](const auto& pair) { return pair.first == key; });
            if (twin != members.end()) {
                return twin->second;
            }
            members.emplace_back(std::move(key), nullptr);
            if (members.size() == INDEXED_SIZE) {
                keys = std::make_unique<KeyIndex>(members);
            }
            return members.back().second;
        }
        members.emplace_back(std::move(key), nullptr);
        if (const std::optional<std::size_t> twin = keys->earlier_twin(members.size() - 1)) {
            members.pop_back();
            return members[*twin].second;
        }
        return members.back().second;
    }

    void finish() {
        if (value->is_object()) {
            Json::object_t& object = *value->get_ptr<Json::object_t*>();
            object.reserve(members.size());
            for (auto& [key, member_value] : members) {
                object.Container::emplace_back(std::move(key), std::move(member_value));
            }
        }
    }

    static constexpr std::size_t INDEXED_SIZE = 32;
};

// Builds the same document as nlohmann's own DOM parser (a repeated key keeps its first position
// and takes the last value), which searches every earlier key for each new one and so is
// quadratic in an object's size; this one hashes large objects.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Json& document)
        : root(document) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(value); }
    bool string(Json::string_t& value) { return add(value); }
    bool binary(Json::binary_t& value) { return add(std::move(value)); }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }

    // Set when the parse stopped at the nesting limit.
    bool too_deep = false;
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& key) {
        member = &open_values.back().member(key);
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    template <class Value> Json* place(Value&& value) {
        if (open_values.empty()) {
            root = Json(std::forward<Value>(value));
            return &root;
        }
        Json& container = *open_values.back().value;
        if (container.is_array()) {
            Json::array_t& items = *container.get_ptr<Json::array_t*>();
            items.emplace_back(std::forward<Value>(value));
            return &items.back();
        }
        *member = Json(std::forward<Value>(value));
        return member;
    }

    template <class Value> bool add(Value&& value) {
        place(std::forward<Value>(value));
        return true;
    }

    bool open(Json::value_t type) {
        if (open_values.size() >= MAX_DOCUMENT_DEPTH) {
            too_deep = true;
            return false;
        }
        open_values.push_back(OpenValue{place(type), {}, nullptr});
        return true;
    }

    bool close() {
        open_values.back().finish();
        open_values.pop_back();
        return true;
    }

    Json& root;
    // A deque keeps every open value in place while deeper ones come and go, as KeyIndex
    // refers to its object's staged members.
    std::deque<OpenValue> open_values;
    Json* member = nullptr;
};

// Text from UTF-16 with a byte-order mark (what Notepad writes as "Unicode"); absent for any
// other text.
std::optional<std::string> utf8_from_utf16(std::string_view text) {
    std::optional<QStringConverter::Encoding> encoding;
    if (text.starts_with("\xFF\xFE")) {
        encoding = QStringConverter::Utf16LE;
    } else if (text.starts_with("\xFE\xFF")) {
        encoding = QStringConverter::Utf16BE;
    }
    if (!encoding) {
        return std::nullopt;
    }
    if (text.size() % 2 != 0) {
        throw Json::parse_error::create(101, text.size(), "UTF-16 text with an odd byte count",
                                        nullptr);
    }
    QStringDecoder decoder(*encoding);
    const QString decoded = decoder(QByteArrayView(text.data(), qsizetype(text.size())));
    return decoded.toStdString();
}

} // namespace

std::string dump_document(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

Json parse_document(std::string_view text) {
    const std::optional<std::string> from_utf16 = utf8_from_utf16(text);
    if (from_utf16) {
        text = *from_utf16;
    }
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.starts_with(bom)) {
        text.remove_prefix(bom.size());
    }
    Json document;
    DocumentBuilder builder(document);
    if (!Json::sax_parse(text.begin(), text.end(), &builder) && builder.too_deep) {
        throw Json::parse_error::create(
            101, 0, "nested deeper than " + std::to_string(MAX_DOCUMENT_DEPTH) + " levels",
            nullptr);
    }
    return document;
}

} // namespace korvane
