#pragma once
// Named after its first user and a grab-bag: both names are refused.
class CardArchive {};
