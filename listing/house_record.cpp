// Comparing and copying houses field by field.
#include "listing/house_record.h"

#include "listing/text_field.h"

bool SameField(const House& a, const House& b, const HouseField& field) {
    if (field.kind == FieldKind::Number)
        return FieldNumber(a, field) == FieldNumber(b, field);
    // strncmp stops at the terminator, so leftover bytes after it do not make two texts differ, as
    // a memcmp of the whole field would.
    return std::strncmp(FieldText(a, field), FieldText(b, field),
                        static_cast<size_t>(field.size)) == 0;
}

bool SameHouse(const House& a, const House& b) {
    for (const HouseField& field : kHouseFields)
        if (!SameField(a, b, field))
            return false;
    return true;
}

void PutHouseField(int row, const House& from, const HouseField& field) {
    if (row < 0 || row >= HouseCount())
        return;
    House& house = HouseAt(row);
    // An unchanged field returns before any write, so storing a page where just the price was
    // edited does not reach SetHouseCity.
    if (SameField(house, from, field))
        return;
    // The offset tells the city from the other texts, which CopyField can write directly.
    if (field.offset == kHouseCity.offset)
        SetHouseCity(row, from.city);
    else if (field.kind == FieldKind::Number)
        SetFieldNumber(house, field, FieldNumber(from, field));
    else
        CopyField(FieldText(house, field), field.size, FieldText(from, field));
}
