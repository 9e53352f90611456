/*
 * Declares a single empty class, named differently from its header.
 */
#pragma once
class HostessWindow {};
