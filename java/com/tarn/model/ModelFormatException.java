// SPDX-License-Identifier: Apache-2.0
package com.tarn.model;

import java.io.IOException;

/**
 * The native loader refused a model file. {@link #reason()} tells why and
 * {@link #section()} where the load stopped, when the loader knows it.
 */
public final class ModelFormatException extends IOException {
    private static final long serialVersionUID = 1L;

    /** Why a loader refused a file. */
    public enum Reason {
        /** The data end before the header or a section is complete, or a count cannot fit in the data. */
        TOO_SHORT("too short"),
        /**
         * An MD2 file does not start with the magic "IDP2". MS3D files are
         * never refused for this reason: their 10-byte id is read but not
         * checked (files are told apart by their version), so an MS3D file
         * refused at its header has {@link #BAD_VERSION} or {@link #TOO_SHORT}.
         */
        BAD_MAGIC("bad magic"),
        /** The version is not one the loader reads (MS3D 3 or 4, MD2 8). */
        BAD_VERSION("bad version"),
        /** A count is negative. */
        BAD_COUNT("bad count"),
        /** An index in the file names an element that does not exist. */
        BAD_INDEX("bad index"),
        /** An MD2 file without frames. */
        NO_FRAMES("no frames"),
        /** The MD2 region frame of the options is not a frame of the file. */
        BAD_REGION_FRAME("bad region frame"),
        /** Memory for the model could not be allocated. */
        OUT_OF_MEMORY("out of memory");

        private final String text;

        Reason(String text) {
            this.text = text;
        }

        /**
         * A short English description, e.g. "bad magic".
         *
         * @return the description
         */
        public String text() {
            return text;
        }
    }

    /** Why the file was refused. */
    private final Reason reason;
    /** Where the load stopped; null when not known. */
    private final String section;

    /**
     * A refusal for the given reason.
     *
     * @param format the format's name, e.g. "MD2", for the message
     * @param reason why the file was refused
     * @param section the section where the load stopped, or null when not known
     */
    public ModelFormatException(String format, Reason reason, String section) {
        super(format + " file refused: " + reason.text() + (section != null ? " (section: " + section + ")" : ""));
        this.reason = reason;
        this.section = section;
    }

    /**
     * Why the file was refused.
     *
     * @return the reason
     */
    public Reason reason() {
        return reason;
    }

    /**
     * The section of the file where the load stopped, e.g. "triangles".
     *
     * @return the section's name, or null when the loader does not say
     */
    public String section() {
        return section;
    }

    /** The exception for a non-zero load status of {@link Natives}. */
    static ModelFormatException fromStatus(String format, int status) {
        int r = (status & 0xff) - 1;
        Reason[] reasons = Reason.values();
        Reason reason = r >= 0 && r < reasons.length ? reasons[r] : Reason.TOO_SHORT;
        String section = Natives.loadSectionName(format.equals("MD2"), (status >>> 8) & 0xff);
        return new ModelFormatException(format, reason, section);
    }
}
