-- Loads the saved session again and checks that the instrument came back with the parameters that
-- create_session.lua set, and that its track holds the MIDI region with its notes.

local folder = assert (os.getenv ("VANTREL_SESSION_DIR"))
local name = assert (os.getenv ("VANTREL_SESSION_NAME"))
assert (load_session (folder, name), "cannot load the session")

local track = nil
for t in Session:get_tracks ():iter () do
	if t:name () == "Vantrel" then track = t end
end
assert (track, "the track is gone")

local processor = track:nth_plugin (0)
assert (not processor:isnil () and processor:display_name () == "QUORIN Vantrel", "the instrument is gone")
local plugin = processor:to_insert ():plugin (0)

local function check (label, at_top)
	for j = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (j) == label then
			local _, descriptor = plugin:get_parameter_descriptor (j, ARDOUR.ParameterDescriptor ())
			local expected = at_top and descriptor[2].upper or descriptor[2].lower
			local value = ARDOUR.LuaAPI.get_processor_param (processor, j)
			print ("restored", label, value)
			assert (math.abs (value - expected) < 1e-6, label .. " came back as " .. tostring (value))
			return
		end
	end
	error ("no parameter named " .. label)
end

check ("MasterDetune", true)
check ("UnisonVoiceCount", false)

local notes = 0
for region in track:to_track ():playlist ():region_list ():iter () do
	for _ in ARDOUR.LuaAPI.note_list (region:to_midiregion ():model ()):iter () do notes = notes + 1 end
end
print ("notes", notes)
assert (notes == 2, "the region does not hold the two notes")

close_session ()
print ("SESSION RESTORED")
