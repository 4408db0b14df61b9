#pragma once
// Registers the shop, gift box, finish sequence, advertisement and publisher
// classes with the registry, so content can name them (and bind their
// methods) before code has used them. The program calls it once at start,
// before loading content.

void RegisterShopAndAdsClasses();
