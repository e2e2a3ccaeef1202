// domivale's icons and bitmaps, drawn as SVG and compiled in.
#include "resources/resource_ids.h"
#include "resources/resource_tables.h"

const ImageDef kDomivaleImages[] = {
    {kIconConifer, ":/domivale/images/conifer.svg"},
    {kIconHouse, ":/domivale/images/house.svg"},
    {kBitmapForSale, ":/domivale/images/for_sale.svg"},
    {kBitmapCity, ":/domivale/images/city.svg"},
    {kBitmapCityGrey, ":/domivale/images/city_grey.svg"},
};

const int kDomivaleImageCount = sizeof kDomivaleImages / sizeof kDomivaleImages[0];
