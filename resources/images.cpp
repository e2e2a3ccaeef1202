// domivale's icons and bitmaps, drawn as SVG and compiled in.
#include "resources/resource_ids.h"
#include "resources/resource_tables.h"

namespace {

const ImageDef kImages[] = {
    {kIconConifer, ":/domivale/images/conifer.svg"},
    {kIconHouse, ":/domivale/images/house.svg"},
    {kBitmapForSale, ":/domivale/images/for_sale.svg"},
    {kBitmapCity, ":/domivale/images/city.svg"},
    {kBitmapCityGrey, ":/domivale/images/city_grey.svg"},
};

} // namespace

const std::span<const ImageDef> kDomivaleImages = kImages;
